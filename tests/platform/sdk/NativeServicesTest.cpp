#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using NativeServicesTest = test::EngineTest;

TEST_F(NativeServicesTest, OnlyWebAndStoreAddressesAreOpened) {
  const std::vector<std::string> allowed = {
      "https://play.google.com/store/apps/details?id=com.a", "http://example.com/", "HTTPS://EXAMPLE.COM",
      "market://details?id=com.a", "itms-apps://itunes.apple.com/app/id123"};
  const std::vector<std::string> refused = {
      "", "https://", "file:///etc/passwd", "javascript:alert(1)", "intent://x", "ftp://host/file",
      "https://a.com/x y", "https://a.com/\n; rm -rf ~", "; xdg-open https://a.com", "mailto:me@a.com",
      "https://a.com/" + std::string(5000, 'x')};
  for (const std::string& url : allowed) EXPECT_TRUE(NativeServices::OpenURL(url)) << url;
  for (const std::string& url : refused) EXPECT_FALSE(NativeServices::OpenURL(url)) << url;
  EXPECT_EQ(NativeServices::Headless()->openedUrls(), allowed);
  EXPECT_EQ(Log::CountContaining("Refusing to open the address"), refused.size());
}

TEST_F(NativeServicesTest, EachRunStartsWithAnEmptyRecording) {
  NativeServices::OpenURL("https://example.com");
  RestartEngine();
  ASSERT_NE(NativeServices::Headless(), nullptr);
  EXPECT_TRUE(NativeServices::Headless()->openedUrls().empty());
}

}  // namespace
}  // namespace mtb
