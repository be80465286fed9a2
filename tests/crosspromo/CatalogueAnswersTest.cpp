/*
 * Feeds literal server answers and file links to the catalogue readers and checks what comes out,
 * without a server or a disk. The link tests settle which paths an entry may name and how they are
 * written in an address. The answer tests then cover the two readers, which return a status next
 * to their data, so refusals, missing promos and bad JSON can be told apart. The last test covers
 * how an answer is quoted for messages.
 */
#include "crosspromo/CatalogueAnswers.h"

#include <gtest/gtest.h>

namespace mtb {
namespace {

// Fills in just the project and the link, because the link is judged against the entry's own
// project number.
CrossPromoURL Entry(int project, std::string link) {
  CrossPromoURL e;
  e.Project = project;
  e.FileLink = std::move(link);
  return e;
}

TEST(FileLinkRules, OnlyTheEntrysOwnFolderAndOnePlainNamePass) {
  struct Case {
    int project;
    std::string link;
    bool usable;
  };
  // A usable link is the project number in plain decimal, one slash and one plain file name. The
  // length limit counts the name alone: 128 characters after "3/" pass and 129 do not. The row
  // with the NUL gives its length of 5 explicitly, since a string built from the bare literal
  // would end at "3/a" and test nothing.
  const Case cases[] = {
      {3, "3/icon.png", true},
      {3, "3/Pebble Brigade icon (v2).jpg", true},
      {-4, "-4/icon.png", true},
      {3, "../x", false},
      {3, "/x", false},
      {3, "3/../x", false},
      {3, "C:x", false},
      {3, "3/C:x", false},
      {3, "3/a/b", false},
      {3, "7/icon.png", false},     // another project's folder
      {3, "03/icon.png", false},    // the project is written in plain decimal
      {3, "3/", false},
      {3, "3/.hidden", false},
      {3, "3/..", false},
      {3, "3/a\\b", false},
      {3, std::string("3/a\0b", 5), false},
      {3, "3/a\nb", false},
      {3, "3/" + std::string(128, 'a'), true},
      {3, "3/" + std::string(129, 'a'), false},
      {3, "icon.png", false},
      {3, "", false},
  };
  // FileLinkProblem returns a reason when the link is unusable and an empty optional when it is
  // fine, hence the negation.
  for (const Case& c : cases)
    EXPECT_EQ(!FileLinkProblem(Entry(c.project, c.link)).has_value(), c.usable) << c.link;
}

TEST(FileLinkRules, NamesArePercentEncodedInAddresses) {
  // The slash between folder and name has to stay as it is, or the address would no longer point
  // into the folder.
  EXPECT_EQ(FileLinkForUrl("7/icon.png"), "7/icon.png");
  EXPECT_EQ(FileLinkForUrl("7/Pebble Brigade #1?.png"), "7/Pebble%20Brigade%20%231%3F.png");
  // A percent sign in a name is itself encoded, so "%2e" becomes "%252e" and decodes back to the
  // literal name rather than to a dot.
  EXPECT_EQ(FileLinkForUrl("7/%2e.png"), "7/%252e.png");
}

TEST(PromoProjectsAnswer, IdsAreReadAsProjectsWithTheirMessagesInAnswerOrder) {
  // The body is two JSON documents on separate lines: the first lists the ids and fixes the order,
  // the second carries the messages and is joined to it by project. Project 12 comes first among
  // the messages, yet 7 stays first in the result.
  const auto answer = ReadPromoProjects(
      R"({"Data":[{"Id":7},{"Id":12},{"Id":5}]})"
      "\n"
      R"({"Data":[{"Project":12,"PromoMessage":"b"},{"Project":7,"PromoMessage":"a1"},{"Project":7,"PromoMessage":"a2"}]})");
  ASSERT_EQ(answer.status, AnswerStatus::Ok) << answer.error;
  ASSERT_EQ(answer.projects.size(), 3u);
  EXPECT_EQ(answer.projects[0].Project, 7);
  EXPECT_EQ(answer.projects[0].PromoMessage, (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(answer.projects[1].PromoMessage, (std::vector<std::string>{"b"}));
  EXPECT_TRUE(answer.projects[2].PromoMessage.empty());  // listed without a text
}

TEST(PromoProjectsAnswer, StopsAreToldApart) {
  struct Case {
    std::string body;
    AnswerStatus status;
  };
  // 4294967303 is 2^32 + 7, so cutting it to 32 bits would silently yield project 7; it has to be
  // rejected as out of range. Fractions, booleans and quoted numbers are not converted either. An
  // empty list on the second line is a valid answer.
  const Case cases[] = {
      {"Invalid Signature", AnswerStatus::Refused},
      {"Sorry, no such project", AnswerStatus::Refused},
      {"FAILED", AnswerStatus::Refused},
      {"Signature MisMatch", AnswerStatus::Refused},
      {"No Promo Message Synced", AnswerStatus::NoPromo},
      {R"({"Data":[{"Id":7}]})", AnswerStatus::Malformed},  // one line
      {"{\"Data\":[{\"Id\":7}]}\nnot json", AnswerStatus::Malformed},
      {"{\"Data\":[{\"Id\":\"7\"}]}\n{\"Data\":[]}", AnswerStatus::Malformed},  // a number in quotes
      {"{\"Data\":[{\"Id\":7}]}\n{\"Data\":[{\"Project\":7,\"PromoMessage\":3}]}", AnswerStatus::Malformed},
      {"{\"Data\":[{\"Id\":7.5}]}\n{\"Data\":[]}", AnswerStatus::Malformed},
      {"{\"Data\":[{\"Id\":true}]}\n{\"Data\":[]}", AnswerStatus::Malformed},
      {"{\"Data\":[{\"Id\":4294967303}]}\n{\"Data\":[]}", AnswerStatus::Malformed},
      {"{\"Data\":[7]}\n{\"Data\":[]}", AnswerStatus::Malformed},
      {"{\"Data\":[{\"Id\":7,\"Extra\":[1]}]}\r\n{\"Data\":[]}\r\n", AnswerStatus::Ok},  // unknown keys, CR LF
      {"{\"Data\":[{}]}\n{\"Data\":[]}", AnswerStatus::Ok},  // a missing field keeps its default
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPromoProjects(c.body).status, c.status) << c.body;
}

TEST(MediaAnswer, UnusableFileLinksAreDroppedWithTheirReason) {
  // The first link is good, the second climbs out of the folder, and the third lies in the folder
  // of project 3 although its entry belongs to project 7.
  const auto answer = ReadMediaAnswer(
      R"({"Data":[{"Name":"A","Project":3,"AdType":1,"FileLink":"3/icon.png","DownloadLink":"https://s/a"},)"
      R"({"Name":"A","Project":3,"AdType":2,"FileLink":"../../etc/passwd"},)"
      R"({"Name":"B","Project":7,"AdType":2,"FileLink":"3/stolen.png"}]})");
  // Bad links cost their own entries and not the whole answer, so the status stays Ok and the
  // dropped rows are listed in answer order.
  ASSERT_EQ(answer.status, AnswerStatus::Ok);
  ASSERT_EQ(answer.entries.size(), 1u);
  EXPECT_EQ(answer.entries[0].DownloadLink, "https://s/a");
  ASSERT_EQ(answer.dropped.size(), 2u);
  EXPECT_EQ(answer.dropped[0].fileLink, "../../etc/passwd");
  EXPECT_FALSE(answer.dropped[1].reason.empty());
}

TEST(MediaAnswer, FailureWordsAndBadJsonStopTheRead) {
  // Plain failure words are told apart from broken JSON. An object where the list belongs, a
  // number in quotes and an empty body all count as malformed.
  EXPECT_EQ(ReadMediaAnswer("Invalid Signature").status, AnswerStatus::Refused);
  EXPECT_EQ(ReadMediaAnswer("{\"Data\":{}}").status, AnswerStatus::Malformed);
  EXPECT_EQ(ReadMediaAnswer("{\"Data\":[{\"AdType\":\"1\"}]}").status, AnswerStatus::Malformed);
  EXPECT_EQ(ReadMediaAnswer("").status, AnswerStatus::Malformed);
}

TEST(QuoteAnswer, CutsTo200BytesAndEscapesControlCharacters) {
  // Carriage return, line feed and tab get their short escapes and other control bytes a hex one,
  // which keeps a quoted answer on a single log line.
  EXPECT_EQ(QuoteAnswer("Sorry\r\n\x01\t!"), "Sorry\\r\\n\\x01\\t!");
  const std::string longAnswer(300, 'x');
  EXPECT_EQ(QuoteAnswer(longAnswer), std::string(200, 'x') + "...");
}

}  // namespace
}  // namespace mtb
