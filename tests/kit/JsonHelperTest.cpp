/*
 * Checks that JsonHelper wraps a list in an object under "Data" and reads the same shape back.
 * Compact and indented text must give equal rows, and an empty list still gets its wrapper.
 * Reading yields nothing, plus an error text, when the shape or a field type is wrong.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/MediationData.h"
#include "crosspromo/ProjectMeta.h"
#include "kit/JsonHelper.h"

namespace mtb {
namespace {

TEST(JsonHelper, ArraysTravelInsideADataObject) {
  const std::vector<MediationData> keys = {{"key-android", "Google"}, {"key-ios", "Apple"}};
  const std::string compact = JsonHelper::ToJson(keys);
  EXPECT_EQ(compact,
            R"({"Data":[{"MediationKey":"key-android","Platform":"Google"},{"MediationKey":"key-ios","Platform":"Apple"}]})");
  const std::string pretty = JsonHelper::ToJson(keys, true);
  EXPECT_NE(pretty.find('\n'), std::string::npos);

  for (const std::string& text : {compact, pretty}) {
    const auto back = JsonHelper::FromJson<MediationData>(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].MediationKey, "key-ios");
    EXPECT_EQ((*back)[1].Platform, "Apple");
  }
  EXPECT_EQ(JsonHelper::ToJson(std::vector<MediationData>{}), R"({"Data":[]})");
}

TEST(JsonHelper, AnswersThatAreNotADataArrayAreRefusedWithAReason) {
  // "data" fails because the key is matched with its case; the last two have a proper array but a
  // wrongly typed field and an element that is no object.
  for (const char* text : {"", "Sorry, no data", "[1,2]", R"({"data": []})", R"({"Data": {}})",
                           R"({"Data": [{"SyncType": 5}]})", R"({"Data": [7]})"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(JsonHelper::FromJson<ProjectComplete>(text, &error));
    EXPECT_FALSE(error.empty());
  }
  // Unknown fields such as Extra are ignored.
  const auto rows = JsonHelper::FromJson<ProjectComplete>(R"({"Data": [{"Platform": "Google", "Extra": 1}]})");
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0].Platform, "Google");
  EXPECT_FALSE((*rows)[0].IsSynced) << "fields left out keep their defaults";
}

}  // namespace
}  // namespace mtb
