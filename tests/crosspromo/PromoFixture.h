#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "ProductServer.h"
#include "crosspromo/PellixAds.h"
#include "support/EngineTest.h"

namespace mtb::test {

// A fresh engine with the reference product server answering in-process on 127.0.0.1 from the
// sample data (projects 3, 7 and 12), the game configured as project 3 of the sample account.
class PromoTest : public EngineTest {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  tools::ProductServer& server() { return *server_; }
  // A new run on the same data directory and server, as a restart of the app would be.
  void Restart();
  static const std::filesystem::path& sampleDir();

  // The mediation controller with its analytics bridge and a started PellixAds.
  PellixAds* StartPromo();
  // Frames until the catalogue routine ended; false when it did not within `wallSeconds`.
  bool RunUntilFetchEnds(PellixAds* ads, double wallSeconds = 20);
  size_t LogCount(const std::string& text) const;

 private:
  void Configure();
  static inline TempDir* sample_ = nullptr;
  std::unique_ptr<tools::ProductServer> server_;
};

}  // namespace mtb::test
