/*
 * Runs one cross-promotion start without a window and reports what came of it. The arguments are
 * read and checked first, then the game is built, the options are applied to the shared settings,
 * and PromoSync runs the start. The requested shows follow in command-line order, and the report
 * is built last so that it covers them. Both output forms draw on that same report.
 */
#include "app/PromoCommand.h"

#include <cstdio>

#include "app/HeadlessGame.h"
#include "app/PromoSync.h"
#include "platform/net/WebRequest.h"

namespace mtb::app {

int RunPromo(const CommandArgs& args) {
  if (args.positional()[0] != "sync") throw UsageError("unknown promo operation '" + args.positional()[0] + "'");
  if (!args.Value("server")) throw UsageError("--server URL is needed");
  PromoSync::Options options;
  // An option that is not given stays empty, and Apply then leaves the corresponding setting as it
  // is.
  if (args.Has("project-id")) options.projectId = args.Integer("project-id", 0, -1, 2147483647);
  options.signature = args.Value("signature");
  options.platform = args.Value("platform");
  options.brand = args.Value("brand");
  options.category = args.Value("category");
  if (args.Has("http-timeout")) options.httpTimeoutSeconds = args.Number("http-timeout", 30, 0.1, 600);
  options.frameSeconds = args.common.FrameSeconds();
  std::vector<AdTypes> shows;
  for (const std::string& name : args.Values("show")) {
    auto kind = EnumFromName<AdTypes>(name);
    if (!kind) throw UsageError("--show needs an advert kind (ICON, BANNER, INTERSTITIAL, INTERSTITIALVIDEO, NATIVE, VIDEO), not '" + name + "'");
    shows.push_back(*kind);
  }

  // --http-timeout bounds every request of the start, the consent and mediation ones too; the
  // web layer's defaults are the process's, so they are put back when the command ends.
  struct DefaultLimitsKept {
    // Copied when keep is constructed, so keep has to stand before the assignment below; otherwise
    // it would save the changed limit.
    WebRequestLimits saved = WebRequest::DefaultLimits();
    ~DefaultLimitsKept() { WebRequest::DefaultLimits() = saved; }
  } keep;
  if (options.httpTimeoutSeconds)
    WebRequest::DefaultLimits().totalTimeoutSeconds = static_cast<float>(*options.httpTimeoutSeconds);
  // Declared after keep and therefore destroyed before it: the old limits return only once the
  // game is gone.
  HeadlessGame game(args.common);
  std::string error;
  // Has to precede Run, whose start works with the settings written here.
  if (!PromoSync::Apply(options, &error)) throw UsageError(error);
  const PromoSync::Result result = PromoSync::Run(game.engine(), options);
  std::vector<PellixAds::ShownAd> shown;
  for (AdTypes kind : shows) {
    shown.push_back(PromoSync::Show(kind));
    // One frame after each show, so the engine moves on before the next advert is requested.
    game.engine().Frame(options.frameSeconds);
  }
  const nlohmann::ordered_json report = PromoSync::Report(result, shown);
  if (args.Has("json")) {
    std::printf("%s\n", report.dump(2).c_str());
  } else {
    std::printf("project sync:  %s (placements %s)\n", result.project.c_str(), result.placements.c_str());
    // The report holds its arrays even when there is no advert component, so these sizes are then
    // simply 0.
    std::printf("catalogue:     %s, %zu entries, %zu dropped\n", result.catalogue.c_str(), report["entries"].size(),
                report["dropped"].size());
    std::printf("media:         %zu downloaded, %zu kept, %zu failed, %zu folders deleted\n",
                report["downloaded"].size(), report["kept"].size(), report["failed"].size(), report["deleted"].size());
    for (const auto& f : report["failed"])
      std::printf("  failed %s: %s\n", f["fileLink"].get<std::string>().c_str(), f["error"].get<std::string>().c_str());
    for (const auto& s : report["shown"])
      std::printf("shown %s: %s\n", s["kind"].get<std::string>().c_str(),
                  s["index"].get<int>() < 0 ? "nothing" : s["name"].get<std::string>().c_str());
    std::printf("fetch:         %s%s\n", result.fetchCompleted ? "completed" : "stopped",
                result.timedOut ? " (gave up after 120 s)" : "");
  }
  return result.fetchCompleted ? 0 : 1;
}

}  // namespace mtb::app
