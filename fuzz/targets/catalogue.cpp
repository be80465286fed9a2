// The product server's two cross-promotion answers: the promoted projects with their texts, and
// the media list whose file links become download paths. Every link that is kept is a plain
// "<project>/<name>" (no way out of the media folder), and what is dropped says why.
#include "FuzzSupport.h"
#include "crosspromo/CatalogueAnswers.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const std::string_view body = fuzz::Text(data, size);
  const PromoProjectsAnswer projects = ReadPromoProjects(body);
  if (projects.status == AnswerStatus::Malformed) MTB_FUZZ_CHECK(!projects.error.empty());

  const MediaAnswer media = ReadMediaAnswer(body);
  if (media.status == AnswerStatus::Malformed) MTB_FUZZ_CHECK(!media.error.empty());
  for (const CrossPromoURL& entry : media.entries) {
    MTB_FUZZ_CHECK(!FileLinkProblem(entry));
    const std::string url = FileLinkForUrl(entry.FileLink);
    MTB_FUZZ_CHECK(url.find("/../") == std::string::npos && url.find('\\') == std::string::npos);
  }
  for (const DroppedMedia& dropped : media.dropped) MTB_FUZZ_CHECK(!dropped.reason.empty());
  MTB_FUZZ_CHECK(QuoteAnswer(body).size() <= 200 * 4 + 16);  // 200 bytes, each at most \xNN
  return 0;
}
