/*
 * Fetches the cross-promotion catalogue from the product server, stores its media below the
 * persistent data directory and shows adverts built from it. PellixAdsInit starts a chain of
 * coroutines: the project list fills crossPromoData, the media list fills crossPromoURLs after the
 * eligibility test, outdated folders are deleted and missing files are downloaded. Only then does
 * FetchCompleted turn true, and RaiseLoaded runs the icon, banner, native and video shows that
 * were requested too early. A show rotates its kind's index to an entry with usable media, builds
 * or reuses a view and records the result in lastShown_.
 */
#include "crosspromo/PellixAds.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "crosspromo/CatalogueRules.h"
#include "crosspromo/CrossPromoLink.h"
#include "crosspromo/PellixAdsBanner.h"
#include "crosspromo/PellixAdsIcon.h"
#include "crosspromo/PellixAdsInterstitial.h"
#include "crosspromo/PellixAdsInterstitialVideo.h"
#include "crosspromo/PellixAdsNative.h"
#include "crosspromo/PellixAdsVideo.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/core/AssetStore.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "platform/video/VideoDecoder.h"

namespace mtb {
namespace fs = std::filesystem;

namespace {

constexpr const char* kProjectsPath = "/pellixads/scripts/fetchcpproject.php";
constexpr const char* kMediaPath = "/pellixads/scripts/fetchcpadurl.php";
constexpr const char* kTemplateFolder = "PellixInteractive/Tollgate/PellixAds/Prefabs/";

// Every run starts with no waiting show requests, whatever the previous engine left behind.
const ResetWithEveryEngine g_resetRegistered([] {
  PellixAds::OnPellixAdsLoaded.Clear();
  PellixAds::OnPellixAdsVideoLoaded.Clear();
});

// Zero is accepted here, unlike in ConfigSeconds: a crossPromo.maxBytesPerStart of 0 leaves no
// budget, so DownloadAds fetches nothing. A negative number keeps the fallback, and a fraction is
// cut off.
size_t ConfigBytes(const char* key, size_t fallback) {
  if (!Config::Has(key)) return fallback;
  const double value = Config::GetNumber(key);
  return value >= 0 ? static_cast<size_t>(value) : fallback;
}

// Zero and negative numbers keep the fallback, so a setting cannot turn a timeout into 0 seconds.
float ConfigSeconds(const char* key, float fallback) {
  if (!Config::Has(key)) return fallback;
  const double value = Config::GetNumber(key);
  return value > 0 ? static_cast<float>(value) : fallback;
}

// Returns null after a warning when the template is absent or holds no T. In the second case the
// fresh copy is destroyed again, so a failed show leaves no stray object in the scene.
template <class T>
T* CreateView(const Prefab* prefab, const char* kind) {
  if (!prefab) {
    SharedUtils::ShowWarning_TG(std::string("No ") + kind + " advert template: nothing shown");
    return nullptr;
  }
  GameObject* root = Object::Instantiate(*prefab);
  T* view = root ? root->GetComponentInChildren<T>(true) : nullptr;
  if (!view) {
    SharedUtils::ShowWarning_TG(std::string("The ") + kind + " advert template has no view: nothing shown");
    if (root) Object::Destroy(root);
  }
  return view;
}

// Searches by type instead of using the stored view fields, because interstitials and positioned
// adverts are held only in local variables by the methods that create them. Destroying the advert
// root removes the whole template copy, not just the view component.
template <class T>
void DestroyViews() {
  for (T* view : Object::FindObjectsOfType<T>(true)) Object::Destroy(CrossPromoLink::AdvertRoot(view));
}

}  // namespace

// DownloadAds appends the FileLink straight to this address, so the closing slash has to stay.
std::string PellixAds::AdDownloadBaseLink() { return Config::Address("productServer", "/pellixads/ads/"); }

std::string PellixAds::FallbackVideoAddress() {
  return Config::Address("productServer", "/pellixads/ads/7/VIDEOINTERSTITIAL1.mp4");
}

void PellixAds::PellixAdsInit() {
  if (started_) return;  // one catalogue fetch per component
  started_ = true;
  // The limits are read before the coroutine starts, since its requests copy them. The present
  // value of each limit serves as its own fallback, so an absent setting changes nothing.
  limits.maxAnswerBytes = ConfigBytes("crossPromo.maxAnswerBytes", limits.maxAnswerBytes);
  limits.maxFileBytes = ConfigBytes("crossPromo.maxFileBytes", limits.maxFileBytes);
  limits.maxBytesPerStart = ConfigBytes("crossPromo.maxBytesPerStart", limits.maxBytesPerStart);
  limits.connectTimeoutSeconds = ConfigSeconds("crossPromo.connectTimeoutSeconds", limits.connectTimeoutSeconds);
  limits.totalTimeoutSeconds = ConfigSeconds("crossPromo.timeoutSeconds", limits.totalTimeoutSeconds);
  StartCoroutine(InitializePellixAds());
  SceneManager::activeSceneChanged().Add(this, &PellixAds::OnSceneChanged);
}

void PellixAds::OnDestroy() {
  SceneManager::activeSceneChanged().Remove(this, &PellixAds::OnSceneChanged);
}

// The orientation is read once, when the sync begins, and picks the template set for all kinds,
// for example "IconAd (Portrait)". Any orientation other than portrait takes the landscape set. A
// template that comes back null is reported later, by CreateView.
void PellixAds::CacheAdTemplates() {
  const char* orientation = SharedUtils::GameOrientation() == Orientation::Portrait ? " (Portrait)" : " (Landscape)";
  auto load = [&](const char* name) { return Resources::LoadPrefab(std::string(kTemplateFolder) + name + orientation); };
  IconTemplate = load("IconAd");
  BannerTemplate = load("BannerAd");
  InterstitialTemplate = load("InterstitialAd");
  InterstitialVideoTemplate = load("InterstitialVideoAd");
  NativeAdTemplate = load("NativeAd");
  VideoAdTemplate = load("VideoAd");
}

// Ends the sync in the report only. FetchCompleted stays false, so after a stop the interstitials
// keep returning false and the other shows keep queueing or do nothing.
void PellixAds::Stop(const std::string& status) {
  report_.catalogue = status;
  report_.finished = true;
}

// The caller keeps the shared pointer in its coroutine frame across co_await, because it reads the
// error and the answer text from the request afterwards.
std::shared_ptr<WebRequest> PellixAds::ServerPost(const char* path, const WebForm& form) const {
  auto request = WebRequest::Post(Config::Address("productServer", path), form);
  ApplyLimits(*request, limits.maxAnswerBytes);
  return request;
}

void PellixAds::ApplyLimits(WebRequest& request, size_t maxBodyBytes) const {
  request.limits.maxBodyBytes = maxBodyBytes;
  request.limits.connectTimeoutSeconds = limits.connectTimeoutSeconds;
  request.limits.totalTimeoutSeconds = limits.totalTimeoutSeconds;
}

// True means the stop has already been logged and recorded, and the calling coroutine must end
// with co_return.
bool PellixAds::StoppedOnTransportError(const WebRequest& request) {
  if (request.error().empty()) return false;
  SharedUtils::ShowError_TG(request.error());
  Stop("transport-error");
  return true;
}

void PellixAds::StopRefused(const char* path, const std::string& answer, const std::string& status) {
  SharedUtils::ShowWarning_TG(std::string("Cross-promotion stopped: ") + path + " answered \"" + QuoteAnswer(answer) +
                              "\"");
  Stop(status);
}

void PellixAds::StopMalformed(const char* path, const std::string& why) {
  SharedUtils::ShowError_TG(std::string("Cross-promotion stopped: malformed answer of ") + path + " (" + why + ")");
  Stop("malformed");
}

Routine PellixAds::InitializePellixAds() {
  CacheAdTemplates();
  // A project id of -1 marks a project that was never synced. The check comes before any request,
  // so no form is sent with that id.
  if (SharedUtils::ProjectID == -1) {
    SharedUtils::ShowError_TG("Project Id Not Created. Sync Project First");
    Stop("no-project-id");
    co_return;
  }
  WebForm form;
  form.AddField("ProjectId", std::to_string(SharedUtils::ProjectID));
  form.AddField("Signature", SharedUtils::Signature);
  form.AddField("Platform", EnumName(SharedUtils::Platform));
  form.AddField("Brand", EnumName(SharedUtils::Brand));
  form.AddField("Category", EnumName(SharedUtils::Category));
  auto request = ServerPost(kProjectsPath, form);
  co_await request->SendWebRequest();
  if (StoppedOnTransportError(*request)) co_return;
  PromoProjectsAnswer answer = ReadPromoProjects(request->text());
  switch (answer.status) {
    case AnswerStatus::Ok: break;
    case AnswerStatus::Refused:
    case AnswerStatus::NoPromo:
      StopRefused(kProjectsPath, request->text(), AnswerStatusName(answer.status));
      co_return;
    case AnswerStatus::Malformed:
      StopMalformed(kProjectsPath, answer.error);
      co_return;
  }
  // ConfigureBaseAds builds its form from crossPromoData, and GetPromoText later takes its
  // messages from it, so the list must be stored before the next step.
  crossPromoData = std::move(answer.projects);
  co_await ConfigureBaseAds();
}

Routine PellixAds::ConfigureBaseAds() {
  WebForm form;
  // The field names count from 1: projects 12 and 40 are sent as ProjectId1=12 and ProjectId2=40,
  // with Count=2 further down.
  for (size_t i = 0; i < crossPromoData.size(); ++i)
    form.AddField("ProjectId" + std::to_string(i + 1), std::to_string(crossPromoData[i].Project));
  form.AddField("Signature", SharedUtils::Signature);
  form.AddField("Platform", EnumName(SharedUtils::Platform));
  form.AddField("Count", std::to_string(crossPromoData.size()));
  auto request = ServerPost(kMediaPath, form);
  co_await request->SendWebRequest();
  if (StoppedOnTransportError(*request)) co_return;
  MediaAnswer answer = ReadMediaAnswer(request->text());
  if (answer.status == AnswerStatus::Refused) {
    StopRefused(kMediaPath, request->text(), "refused");
    co_return;
  }
  // Refusal was handled above, so whatever else is not Ok ends as malformed here.
  if (answer.status != AnswerStatus::Ok) {
    StopMalformed(kMediaPath, answer.error);
    co_return;
  }
  for (const DroppedMedia& dropped : answer.dropped)
    SharedUtils::ShowWarning_TG("Media entry dropped: FileLink \"" + QuoteAnswer(dropped.fileLink) + "\" " +
                                dropped.reason);
  // Moved only after the loop above has read the dropped entries for its warnings.
  report_.dropped = std::move(answer.dropped);
  crossPromoURLs.clear();
  // The eligibility test of every entry, with its warning once per ineligible entry.
  const std::vector<bool> eligible = CatalogueRules::EligibleEntries(
      answer.entries, [](const std::string& warning) { SharedUtils::ShowWarning_TG(warning); });
  // eligible[i] belongs to answer.entries[i]. All verdicts are in before the first entry is moved
  // out, so no test looks at an emptied entry.
  for (size_t i = 0; i < answer.entries.size(); ++i)
    if (eligible[i]) crossPromoURLs.push_back(std::move(answer.entries[i]));
  // Runs before the empty check, so the cleanup also happens when no entry is left, and before the
  // downloads, so it works on folders of earlier starts.
  CleanExtraAds();
  if (crossPromoURLs.empty()) {
    SharedUtils::ShowWarning_TG("No Id Fetch. Check the server");
    Stop("empty");
    co_return;
  }
  // Set before the downloads begin: "ok" together with finished == false means that files are
  // still being fetched.
  report_.catalogue = "ok";
  co_await DownloadAds();
}

bool PellixAds::IsAdEligible(int project, const std::vector<CrossPromoURL>& entries) {
  std::string warning;
  if (CatalogueRules::IsAdEligible(project, entries, &warning)) return true;
  SharedUtils::ShowWarning_TG(warning);
  return false;
}

// A folder that cannot be deleted costs a warning and the loop goes on. Only folders that were
// really removed enter report_.deleted.
void PellixAds::CleanExtraAds() {
  for (const fs::path& folder : CatalogueRules::FoldersToClean(PersistentData::Directory(), crossPromoURLs)) {
    std::error_code ec;
    fs::remove_all(folder, ec);  // removes links inside as links, never what they point to
    if (ec) {
      SharedUtils::ShowWarning_TG("Could not delete media folder " + folder.filename().string() + ": " + ec.message());
      continue;
    }
    report_.deleted.push_back(folder.filename().string());
  }
}

Routine PellixAds::DownloadAds() {
  const fs::path data = PersistentData::Directory();
  for (size_t i = 0; i < crossPromoURLs.size(); ++i) {
    // A copy, not a reference: the loop suspends in co_await further down, and the copy stays
    // valid whatever happens to the vector in the meantime.
    const CrossPromoURL entry = crossPromoURLs[i];
    const fs::path path = data / entry.FileLink;
    std::error_code ec;
    // symlink_status reports a link as a link and does not follow it. A link in place of a media
    // file therefore does not count as a regular file and is refused below instead of being read
    // or overwritten.
    const fs::file_type existing = fs::symlink_status(path, ec).type();
    // Presence alone decides; neither size nor content is compared with the server. That is enough
    // to recognise a complete file because the write below is atomic.
    if (existing == fs::file_type::regular) {
      report_.kept.push_back(entry.FileLink);
      continue;
    }
    // Records the failure but does not leave the loop, so each use is followed by continue. The
    // entry stays in crossPromoURLs, and EntryUsable passes over it later if its file is needed
    // and missing.
    auto fail = [&](const std::string& why) {
      SharedUtils::ShowWarning_TG("Ads download Failed." + why);
      report_.failed.emplace_back(entry.FileLink, why);
    };
    if (existing != fs::file_type::not_found) {
      fail(" " + entry.FileLink + " is there but not a plain file; left alone");
      continue;
    }
    const fs::path folder = data / std::to_string(entry.Project);
    const fs::file_type folderType = fs::symlink_status(folder, ec).type();
    if (folderType == fs::file_type::not_found) {
      fs::create_directory(folder, ec);
      if (ec) {
        fail(" cannot create folder " + folder.filename().string() + ": " + ec.message());
        continue;
      }
    } else if (folderType != fs::file_type::directory) {
      fail(" " + folder.filename().string() + " is not a real folder; skipped");
      continue;
    }
    // The comparison comes first because the sizes are unsigned and the subtraction would wrap
    // around. With a limit of 100 bytes and 70 already stored, 30 remain; a maxFileBytes of 50 is
    // then cut to 30 for this request.
    const size_t budget = limits.maxBytesPerStart > downloadedBytes_ ? limits.maxBytesPerStart - downloadedBytes_ : 0;
    // The loop continues with the budget spent, so files already on disk further down the list are
    // still reported as kept.
    if (budget == 0) {
      fail(" this start's download budget of " + std::to_string(limits.maxBytesPerStart) + " bytes is used up");
      continue;
    }
    auto request = WebRequest::Get(AdDownloadBaseLink() + FileLinkForUrl(entry.FileLink));
    ApplyLimits(*request, std::min(limits.maxFileBytes, budget));
    co_await request->SendWebRequest();
    if (!request->error().empty()) {
      fail(request->error());
      continue;
    }
    // Written through a temporary file in the folder, flushed and renamed: a cut-off write
    // leaves no file, and the next start fetches it again.
    std::string error;
    if (!FileIO::WriteAtomically(path, request->bytes(), &error)) {
      fail(" " + error);
      continue;
    }
    // Only bytes that reached the disk count against the budget; a failed transfer or write does
    // not.
    downloadedBytes_ += request->bytes().size();
    report_.downloaded.push_back(entry.FileLink);
  }
  // Must be set before RaiseLoaded: the waiting shows test this flag, and with it still false they
  // would queue themselves again instead of showing. It is set even if some downloads failed.
  FetchCompleted = true;
  report_.finished = true;
  RaiseLoaded();
}

void PellixAds::RaiseLoaded() {
  // Every request that waited runs once; the withdrawals they make apply after the call, so one
  // waiting request does not take another's turn.
  raisingLoaded_ = true;
  OnPellixAdsLoaded.Invoke();
  OnPellixAdsVideoLoaded.Invoke(nullptr);
  // The flag has to drop before the loop below, or Withdraw would defer each kind again instead of
  // removing it. For a waiting icon, Invoke calls ShowIcon, its Withdraw(ICON) lands in
  // deferredWithdrawals_, and the loop here finally unsubscribes it.
  raisingLoaded_ = false;
  std::vector<AdTypes> withdrawals = std::move(deferredWithdrawals_);
  // A moved-from vector has no guaranteed content, so it is cleared explicitly before Withdraw can
  // add to it again.
  deferredWithdrawals_.clear();
  for (AdTypes kind : withdrawals) Withdraw(kind);
}

void PellixAds::Withdraw(AdTypes kind) {
  if (raisingLoaded_) {
    deferredWithdrawals_.push_back(kind);
    return;
  }
  switch (kind) {
    case AdTypes::ICON: OnPellixAdsLoaded.Remove(this, &PellixAds::ShowIcon); break;
    case AdTypes::BANNER: OnPellixAdsLoaded.Remove(this, &PellixAds::ShowBanner); break;
    case AdTypes::NATIVE: OnPellixAdsLoaded.Remove(this, &PellixAds::ShowNativeAd); break;
    case AdTypes::VIDEO: OnPellixAdsVideoLoaded.Remove(this, &PellixAds::ShowVideo); break;
    // The interstitial kinds end here: their shows return false instead of waiting, so there is
    // nothing to unsubscribe.
    default: break;
  }
}

// A show requested in one scene but still waiting for the catalogue is dropped, so it does not pop
// up in the next scene.
void PellixAds::OnSceneChanged(Scene, Scene) {
  Withdraw(AdTypes::ICON);
  Withdraw(AdTypes::BANNER);
  Withdraw(AdTypes::NATIVE);
  Withdraw(AdTypes::VIDEO);
}

// --- Rotation and media ------------------------------------------------------------------------

void PellixAds::SelectNextAd(AdTypes adType, int currentIndex) {
  // Takes the project result for icons and videos, which keep only an index and read the rest from
  // the entry itself.
  int ignoredProject = -1;
  switch (adType) {
    case AdTypes::ICON: CatalogueRules::SelectNextAd(adType, crossPromoURLs, currentIndex, currentIcon, ignoredProject); break;
    case AdTypes::BANNER:
      CatalogueRules::SelectNextAd(adType, crossPromoURLs, currentIndex, currentBanner, currentBannerProject);
      break;
    // Both interstitial kinds share one index and one project, so showing one of them also moves
    // the starting point of the other.
    case AdTypes::INTERSTITIAL:
    case AdTypes::INTERSTITIALVIDEO:
      CatalogueRules::SelectNextAd(adType, crossPromoURLs, currentIndex, currentInterstitial, currentInterstitialProject);
      break;
    case AdTypes::NATIVE:
      CatalogueRules::SelectNextAd(adType, crossPromoURLs, currentIndex, currentNative, currentNativeProject);
      break;
    case AdTypes::VIDEO: CatalogueRules::SelectNextAd(adType, crossPromoURLs, currentIndex, currentVideo, ignoredProject); break;
    default: break;
  }
}

// Returns -1 for a kind without a rotation; RotateToUsable reads the same value as "no advert of
// this kind".
int PellixAds::KindIndex(AdTypes kind) const {
  switch (kind) {
    case AdTypes::ICON: return currentIcon;
    case AdTypes::BANNER: return currentBanner;
    case AdTypes::INTERSTITIAL:
    case AdTypes::INTERSTITIALVIDEO: return currentInterstitial;
    case AdTypes::NATIVE: return currentNative;
    case AdTypes::VIDEO: return currentVideo;
    default: return -1;
  }
}

std::string PellixAds::MediaPath(const CrossPromoURL& entry) const {
  return (PersistentData::Directory() / entry.FileLink).string();
}

// Clearing the reference afterwards makes a second call harmless, so callers may release without
// checking whether a texture is held.
void PellixAds::Release(Ref<Texture2D>& texture) {
  if (texture) AssetStore::Release(texture.Get());
  texture = nullptr;
}

// Returns null, after a warning, when the file cannot be read or is not an image; a texture whose
// decoding failed is released here. On success the release is up to the caller, which either
// stores the texture in a field for Release or, like EntryUsable, frees it at once.
Texture2D* PellixAds::Decode(const CrossPromoURL& entry, int width, int height, std::string_view label) {
  std::string error;
  auto bytes = FileIO::Read(MediaPath(entry), &error);
  if (!bytes) {
    SharedUtils::ShowWarning_TG(std::string(label) + " " + entry.FileLink + " of " + entry.Name + " is missing (" +
                                error + ")");
    return nullptr;
  }
  Texture2D* texture = Texture2D::Create(width, height, entry.FileLink);
  if (!texture->LoadImage({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()})) {
    SharedUtils::ShowWarning_TG(std::string(label) + " " + entry.FileLink + " of " + entry.Name +
                                " is not a usable PNG or JPEG image");
    AssetStore::Release(texture);
    return nullptr;
  }
  return texture;
}

// Uses the project's first icon entry and tries no other if that one fails to decode. The icon
// field is overwritten without a release, which is why ShowBanner and the interstitial shows call
// Release(icon) beforehand.
Texture2D* PellixAds::GetIcon(int projectID) {
  for (const CrossPromoURL& entry : crossPromoURLs)
    if (entry.Project == projectID && entry.AdType == static_cast<int>(AdTypes::ICON)) {
      Texture2D* texture = Decode(entry, 512, 512, "Icon");
      icon = texture;
      return texture;
    }
  return nullptr;
}

// The picture comes from currentInterstitial, so RotateToUsable must have chosen an entry first;
// an index outside the catalogue gives null.
Texture2D* PellixAds::GetInterstitial(int) {
  if (currentInterstitial < 0 || currentInterstitial >= static_cast<int>(crossPromoURLs.size())) return nullptr;
  Texture2D* texture = Decode(crossPromoURLs[static_cast<size_t>(currentInterstitial)], 1920, 1080, "Interstitial");
  interstitialAd = texture;
  return texture;
}

std::string PellixAds::GetPromoText(int ProjectID) {
  for (const CrossPromoData& data : crossPromoData)
    if (data.Project == ProjectID) {
      // An empty list has to leave here, since there would be nothing for the random index to
      // point at. An unknown project also yields an empty text.
      if (data.PromoMessage.empty()) return "";
      // The pick is used directly as an index, so the upper bound must be exclusive: three
      // messages allow 0, 1 and 2.
      const int pick = Random::Range(0, static_cast<int>(data.PromoMessage.size()));
      return data.PromoMessage[static_cast<size_t>(pick)];
    }
  return "";
}

// Tests the media an advert would need by really opening it, so a missing or damaged file is found
// before a view is built. The probe textures are released at once; the show decodes its own copy.
bool PellixAds::EntryUsable(AdTypes kind, int index) {
  if (index < 0 || index >= static_cast<int>(crossPromoURLs.size())) return false;
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(index)];
  switch (kind) {
    case AdTypes::ICON:
    case AdTypes::NATIVE:
    case AdTypes::INTERSTITIAL: {
      Texture2D* probe = Decode(entry, 1, 1, kind == AdTypes::ICON ? "Icon" : "Interstitial");
      if (probe) AssetStore::Release(probe);
      return probe != nullptr;
    }
    // A banner displays its project's icon, so that icon entry is tested instead of the banner's
    // own file. A project without an icon entry is not usable.
    case AdTypes::BANNER: {
      Texture2D* probe = nullptr;
      for (const CrossPromoURL& other : crossPromoURLs)
        if (other.Project == entry.Project && other.AdType == static_cast<int>(AdTypes::ICON)) {
          probe = Decode(other, 1, 1, "Icon");
          break;
        }
      if (probe) AssetStore::Release(probe);
      return probe != nullptr;
    }
    case AdTypes::VIDEO: {
      std::string error;
      auto bytes = FileIO::Read(MediaPath(entry), &error);
      // The order matters: the size is checked while the bytes are still here, then Open takes
      // them over by move.
      if (bytes && bytes->size() <= VideoPlayer::kMaxClipBytes && VideoDecoder::Open(std::move(*bytes), &error))
        return true;
      SharedUtils::ShowWarning_TG("Video " + entry.FileLink + " of " + entry.Name + " cannot be played (" + error + ")");
      return false;
    }
    default: return true;  // a video interstitial streams its clip
  }
}

// Advances the kind's index until an entry passes EntryUsable. On true, the index is inside the
// catalogue and the shows use it without another check; on false, a warning has been logged and
// nothing should be shown.
bool PellixAds::RotateToUsable(AdTypes kind) {
  size_t candidates = 0;
  for (const CrossPromoURL& entry : crossPromoURLs) candidates += CatalogueRules::KindUses(kind, entry.AdType);
  if (kind == AdTypes::INTERSTITIALVIDEO) candidates = std::max<size_t>(candidates, 1);
  // One attempt per candidate keeps a catalogue of broken files from looping forever: with three
  // icon entries, at most three are tried. With no candidate there is still one attempt, which
  // lets the -1 branch below report it.
  for (size_t attempt = 0; attempt < std::max<size_t>(candidates, 1); ++attempt) {
    SelectNextAd(kind, KindIndex(kind));
    const int index = KindIndex(kind);
    if (index == -1) {
      SharedUtils::ShowWarning_TG("No " + EnumName(kind) + " advert in the catalogue: nothing shown");
      return false;
    }
    if (EntryUsable(kind, index)) return true;
  }
  SharedUtils::ShowWarning_TG("No usable " + EnumName(kind) + " advert: nothing shown");
  return false;
}

// --- Shows -------------------------------------------------------------------------------------

PellixAds::ShownAd PellixAds::PeekNext(AdTypes kind) const {
  // Rotates local copies, so the real indexes stay where they are. Media are not tested, so the
  // actual show may skip this entry and land on a later one.
  int index = KindIndex(kind), project = -1;
  CatalogueRules::SelectNextAd(kind, crossPromoURLs, index, index, project);
  ShownAd next;
  next.kind = kind;
  // With no entry to offer, the result carries only the kind; the other fields keep their
  // defaults.
  if (index < 0 || index >= static_cast<int>(crossPromoURLs.size())) return next;
  next.index = index;
  next.project = crossPromoURLs[static_cast<size_t>(index)].Project;
  next.name = crossPromoURLs[static_cast<size_t>(index)].Name;
  return next;
}

// The index is not checked here: callers pass one that RotateToUsable has just accepted.
void PellixAds::NoteShown(AdTypes kind, int index, const std::string& promo) {
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(index)];
  lastShown_ = {kind, index, entry.Project, entry.Name, promo};
}

// Before the catalogue is complete it queues the show for RaiseLoaded and returns false.
// Afterwards it withdraws the queued request, so the same show does not run a second time, and
// then picks the entry.
bool PellixAds::ReadyToShow(AdTypes kind, void (PellixAds::*show)()) {
  if (!FetchCompleted) {
    OnPellixAdsLoaded.Add(this, show);
    return false;
  }
  Withdraw(kind);
  return RotateToUsable(kind);
}

void PellixAds::ShowIcon() {
  if (!ReadyToShow(AdTypes::ICON, &PellixAds::ShowIcon)) return;
  if (!iconAdView) iconAdView = CreateView<PellixAdsIcon>(IconTemplate, "icon");
  if (!iconAdView) return;
  // The old texture is released only once a view exists, so a missing template leaves the current
  // icon untouched.
  Release(icon);
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(currentIcon)];
  icon = Decode(entry, 512, 512, "Icon");
  iconAdView->CreateAd(icon, entry.Name, entry.DownloadLink);
  NoteShown(AdTypes::ICON, currentIcon, "");
}

void PellixAds::ShowBanner() {
  if (!ReadyToShow(AdTypes::BANNER, &PellixAds::ShowBanner)) return;
  if (!bannerAdView) bannerAdView = CreateView<PellixAdsBanner>(BannerTemplate, "banner");
  if (!bannerAdView) return;
  // GetIcon stores the banner's picture in the same icon field, so the texture held there is
  // released first.
  Release(icon);
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(currentBanner)];
  Texture2D* projectIcon = GetIcon(currentBannerProject);
  const std::string promo = GetPromoText(currentBannerProject);
  bannerAdView->CreateAd(projectIcon, entry.Name, promo, entry.DownloadLink);
  NoteShown(AdTypes::BANNER, currentBanner, promo);
}

// Does not wait for the catalogue: false tells the caller at once that nothing was shown. The view
// is a new copy each time and is not kept in a field, so DestroyAd finds it by its type.
bool PellixAds::ShowInterstitial() {
  if (!FetchCompleted) return false;
  Release(icon);
  Release(interstitialAd);
  if (!RotateToUsable(AdTypes::INTERSTITIAL)) return false;
  auto* view = CreateView<PellixAdsInterstitial>(InterstitialTemplate, "interstitial");
  if (!view) return false;
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(currentInterstitial)];
  Texture2D* picture = GetInterstitial(currentInterstitialProject);
  Texture2D* projectIcon = GetIcon(currentInterstitialProject);
  const std::string promo = GetPromoText(currentInterstitialProject);
  view->CreateAd(picture, projectIcon, entry.Name, promo, entry.DownloadLink);
  NoteShown(AdTypes::INTERSTITIAL, currentInterstitial, promo);
  return true;
}

bool PellixAds::ShowInterstitialVideo() {
  if (!FetchCompleted) return false;
  Release(icon);
  Release(interstitialAd);
  if (!RotateToUsable(AdTypes::INTERSTITIALVIDEO)) return false;
  auto* view = CreateView<PellixAdsInterstitialVideo>(InterstitialVideoTemplate, "video interstitial");
  if (!view) return false;
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(currentInterstitial)];
  Texture2D* projectIcon = GetIcon(currentInterstitialProject);
  const std::string promo = GetPromoText(currentInterstitialProject);
  // The clip is streamed from one fixed address; the rotated entry supplies only the icon, name,
  // text and store link.
  view->CreateAd(projectIcon, entry.Name, promo, entry.DownloadLink, FallbackVideoAddress());
  NoteShown(AdTypes::INTERSTITIALVIDEO, currentInterstitial, promo);
  return true;
}

void PellixAds::ShowNativeAd() {
  if (!ReadyToShow(AdTypes::NATIVE, &PellixAds::ShowNativeAd)) return;
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(currentNative)];
  Release(nativeAd);
  Release(icon);
  nativeAd = Decode(entry, 1920, 1080, "Native picture");
  if (!nativeAdView) nativeAdView = CreateView<PellixAdsNative>(NativeAdTemplate, "native");
  if (!nativeAdView) return;
  Texture2D* projectIcon = GetIcon(currentNativeProject);
  const std::string promo = GetPromoText(currentNativeProject);
  nativeAdView->BuildAd(nativeAd, projectIcon, entry.Name, promo, entry.DownloadLink);
  NoteShown(AdTypes::NATIVE, currentNative, promo);
}

// Builds a separate copy on each call and leaves nativeAdView alone, so positioned adverts can
// stand beside the regular one. A call before the catalogue is complete is dropped, not queued.
void PellixAds::ShowNativeAdWithPosition(float PosX, float PosY) {
  if (!FetchCompleted || !RotateToUsable(AdTypes::NATIVE)) return;
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(currentNative)];
  nativeAd = Decode(entry, 1920, 1080, "Native picture");
  auto* view = CreateView<PellixAdsNative>(NativeAdTemplate, "native");
  if (!view) return;
  Texture2D* projectIcon = GetIcon(currentNativeProject);
  const std::string promo = GetPromoText(currentNativeProject);
  view->CreateAdWithPosition(PosX, PosY, nativeAd, projectIcon, entry.Name, promo, entry.DownloadLink);
  NoteShown(AdTypes::NATIVE, currentNative, promo);
}

// The parameter only matches the signature of OnPellixAdsVideoLoaded, which RaiseLoaded invokes
// with null. That separate event is also why the waiting step is written out here instead of using
// ReadyToShow.
void PellixAds::ShowVideo(VideoPlayer*) {
  if (!FetchCompleted) {
    OnPellixAdsVideoLoaded.Add(this, &PellixAds::ShowVideo);
    return;
  }
  Withdraw(AdTypes::VIDEO);
  if (!RotateToUsable(AdTypes::VIDEO)) return;
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(currentVideo)];
  if (!videoAdView) videoAdView = CreateView<PellixAdsVideo>(VideoAdTemplate, "video");
  if (!videoAdView) return;
  videoAdView->BuildAd(MediaPath(entry), entry.Name, entry.DownloadLink);
  NoteShown(AdTypes::VIDEO, currentVideo, "");
}

// Like the positioned native advert, it makes its own copy and ignores calls that come before the
// catalogue is complete. The view receives the file path, not a loaded clip.
void PellixAds::ShowVideoWithPosition(float PosX, float PosY) {
  if (!FetchCompleted || !RotateToUsable(AdTypes::VIDEO)) return;
  const CrossPromoURL& entry = crossPromoURLs[static_cast<size_t>(currentVideo)];
  auto* view = CreateView<PellixAdsVideo>(VideoAdTemplate, "video");
  if (!view) return;
  view->CreateAdWithPosition(PosX, PosY, MediaPath(entry), entry.Name, entry.DownloadLink);
  NoteShown(AdTypes::VIDEO, currentVideo, "");
}

// Removes all views of the kind, positioned copies included. For kinds that can wait it also
// withdraws the queued show, since otherwise the advert would appear once the downloads end.
void PellixAds::DestroyAd(AdTypes adType) {
  switch (adType) {
    case AdTypes::ICON:
      DestroyViews<PellixAdsIcon>();
      Withdraw(AdTypes::ICON);
      Release(icon);
      break;
    case AdTypes::BANNER:
      DestroyViews<PellixAdsBanner>();
      Withdraw(AdTypes::BANNER);
      Release(icon);
      break;
    case AdTypes::INTERSTITIAL:
      DestroyViews<PellixAdsInterstitial>();
      Release(icon);
      Release(interstitialAd);
      break;
    case AdTypes::INTERSTITIALVIDEO:
      DestroyViews<PellixAdsInterstitialVideo>();
      Release(icon);
      break;
    case AdTypes::NATIVE:
      DestroyViews<PellixAdsNative>();
      Withdraw(AdTypes::NATIVE);
      Release(icon);
      Release(nativeAd);
      break;
    case AdTypes::VIDEO:
      DestroyViews<PellixAdsVideo>();
      Withdraw(AdTypes::VIDEO);
      break;
    default: break;
  }
}

}  // namespace mtb
