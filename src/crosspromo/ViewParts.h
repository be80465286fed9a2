#pragma once
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace mtb {

// The parts of a cross-promotion view, set by its template.
struct IconData {
  Ref<Text> Name;
  Ref<RawImage> Icon;
  Ref<Button> DownloadBtn;
};

struct InterstitialData {
  Ref<Text> Name;
  Ref<Text> PromoText;
  Ref<RawImage> Icon;
  Ref<RawImage> AdBG;     // background
  Ref<RawImage> AdImage;
  Ref<Button> CloseBtn;
  Ref<Image> CloseFill;   // its fill shows the close countdown
  Ref<Button> DownloadBtn;
};

}  // namespace mtb
