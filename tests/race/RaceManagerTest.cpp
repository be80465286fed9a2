/*
 * Ranking, the race's outcome, the coin payout and the checkpoint chain of MTBManager are tested
 * on small hand-built scenes. For ranking, the tests write distances straight into the bikes, run
 * a frame and read back positions and labels; for the outcome and coins they set times and call
 * GameOver directly. The chain tests lay out waypoints and checkpoints first, then let the
 * manager's first frames link, hide and show them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "kit/GameManager.h"
#include "platform/core/Log.h"
#include "platform/render/TextMesh.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "race/PlayerStats.h"
#include "race/Waypoint.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// A race manager over hand-made bikes: the bikes are records only (their objects stay inactive, so
// they never simulate) with a position label each; the first one is the player's.
class RaceManagerTest : public test::EngineTest {
 protected:
  // Builds a new manager and one bike per distance, in the given order. It appends to the
  // fixture's list, so a test that calls it again must clear that list first, or old bikes would
  // take part in sizing the slots and choosing the player. At least one distance is needed,
  // because the first bike becomes the player.
  void Bikes(const std::vector<float>& distances) {
    manager = GameObject::Create("RaceManager")->AddComponent<MTBManager>();
    Frames(1);  // the manager's start-up, over an empty scene
    // Only the bikes added below may be ranked, so the list is emptied after start-up has run.
    manager->bikesInRace.clear();
    for (size_t i = 0; i < distances.size(); ++i) {
      GameObject* object = GameObject::Create("bike " + std::to_string(i));
      // Deactivated before the components are added, so they are attached to an object that is
      // already inactive.
      object->SetActive(false);
      auto* bike = object->AddComponent<bicycle_code>();
      bike->positionText = object->AddComponent<TextMesh>();
      bike->distanceTraveled = distances[i];
      bikes.push_back(bike);
      manager->bikesInRace.emplace_back(bike);
    }
    // Positions run from 1 to the number of bikes, so one slot for each is enough for index p - 1.
    manager->orderedBikes.assign(bikes.size(), nullptr);
    manager->player = bikes.front();
  }
  // Listed in order of creation, not of rank, so entry i belongs to bike i.
  std::vector<int> Positions() const {
    std::vector<int> p;
    for (const bicycle_code* b : bikes) p.push_back(b->pos);
    return p;
  }

  MTBManager* manager = nullptr;
  std::vector<bicycle_code*> bikes;
};

TEST_F(RaceManagerTest, PositionLabelsFollowTheEnglishOrdinals) {
  // The last digit picks the ending, except that 11, 12 and 13 take "th", also after a hundred:
  // 111 is "111th" but 101 is "101st".
  const std::vector<std::pair<int, const char*>> cases = {
      {1, "1st"},    {2, "2nd"},    {3, "3rd"},    {4, "4th"},    {10, "10th"},   {11, "11th"},   {12, "12th"},
      {13, "13th"},  {21, "21st"},  {22, "22nd"},  {23, "23rd"},  {24, "24th"},   {101, "101st"}, {111, "111th"},
      {112, "112th"}, {113, "113th"}, {122, "122nd"}};
  for (const auto& [position, label] : cases) EXPECT_EQ(MTBManager::PositionLabel(position), label) << position;
}

TEST_F(RaceManagerTest, EqualDistancesShareAPositionAndSkipTheNext) {
  struct Case {
    std::vector<float> distances;
    std::vector<int> positions;
  };
  // A position is one more than the number of bikes strictly ahead. In the first row the bike at
  // 10 has three ahead and is 4th, so nobody is 3rd; in the last, the two bikes at -4 have two
  // ahead and share 3rd.
  const std::vector<Case> cases = {
      {{30, 20, 20, 10}, {1, 2, 2, 4}},
      {{5, 5, 5}, {1, 1, 1}},
      {{1, 2, 3}, {3, 2, 1}},
      {{-4, 10, -4, 10}, {3, 1, 3, 1}},
  };
  for (const Case& c : cases) {
    bikes.clear();
    Bikes(c.distances);
    Frames(1);
    EXPECT_EQ(Positions(), c.positions);
  }
  // The last case: slot p - 1 holds the last bike ranked at p; slots of skipped places stay empty.
  EXPECT_EQ(manager->orderedBikes[0].Get(), bikes[3]);
  // Both bikes at 10 are 1st, so no bike is 2nd.
  EXPECT_FALSE(manager->orderedBikes[1]);
  EXPECT_EQ(manager->orderedBikes[2].Get(), bikes[2]);
  EXPECT_EQ(bikes[0]->positionText->text(), "3rd");
  EXPECT_EQ(bikes[1]->positionText->text(), "1st");
}

TEST_F(RaceManagerTest, TwelveBikesAreLabelledFirstToTwelfth) {
  std::vector<float> distances;
  // Distances fall from 100 to 89, so bike i must come out at position i + 1.
  for (int i = 0; i < 12; ++i) distances.push_back(static_cast<float>(100 - i));
  Bikes(distances);
  Frames(1);
  EXPECT_EQ(bikes[0]->positionText->text(), "1st");
  EXPECT_EQ(bikes[2]->positionText->text(), "3rd");
  EXPECT_EQ(bikes[10]->positionText->text(), "11th");
  EXPECT_EQ(bikes[11]->positionText->text(), "12th");
}

TEST_F(RaceManagerTest, AFinishedBikeKeepsItsPlaceAndEverythingFreezesWhenThePlayerFinishes) {
  Bikes({10, 50, 30});
  Frames(1);
  ASSERT_EQ(Positions(), (std::vector<int>{3, 1, 2}));
  bikes[1]->SetIsRaceComplete(true);  // the leader finishes and stops counting distance
  bikes[1]->distanceTraveled = 0;
  bikes[2]->distanceTraveled = 60;
  // The finished bike holds 1st although its distance is now 0. By distance, bike 2 at 60 has
  // nobody ahead and is also 1st, while the player at 10 has one ahead and is 2nd.
  Frames(1);
  EXPECT_EQ(Positions(), (std::vector<int>{2, 1, 1})) << "the finished leader keeps 1st, the others go on";
  bikes[0]->SetIsRaceComplete(true);  // the player finishes
  bikes[2]->distanceTraveled = 0;
  // If ranking went on, the player at 100 would move up to 1st, so unchanged positions prove the
  // freeze.
  bikes[0]->distanceTraveled = 100;
  Frames(3);
  EXPECT_EQ(Positions(), (std::vector<int>{2, 1, 1})) << "ranking stops with the player's finish";
  EXPECT_EQ(bikes[2]->positionText->text(), "1st");
}

TEST_F(RaceManagerTest, TheOutcomeIsALossWhenAnyRivalFinishedFirst) {
  struct Case {
    const char* what;
    std::vector<bool> rivalsFinished;
    std::vector<int> rivalTimes;
    bool win;
  };
  // The finished flag decides whether a rival's time counts: the first row's unfinished rivals
  // have time 0, below the player's 100, yet the player wins. An equal time of 100 from a finished
  // rival is a loss.
  const std::vector<Case> cases = {
      {"nobody finished before the player", {false, false}, {0, 0}, true},
      {"a rival finished earlier", {false, true}, {0, 90}, false},
      {"a rival finished with the same time", {true, false}, {100, 0}, false},
  };
  for (const Case& c : cases) {
    RestartEngine();
    bikes.clear();
    Bikes({100, 0, 0});
    bikes[0]->completionTime = 100;
    for (size_t k = 0; k < c.rivalsFinished.size(); ++k) {
      bikes[k + 1]->SetIsRaceComplete(c.rivalsFinished[k]);
      bikes[k + 1]->completionTime = c.rivalTimes[k];
    }
    // Kept above zero, because a race ended with the clock at zero takes the separate no-payment
    // path.
    manager->time = 500;
    // Emptied just before the call, so the messages checked below can only come from this case.
    Log::Clear();
    manager->GameOver();
    EXPECT_EQ(manager->win, c.win) << c.what;
    EXPECT_TRUE(manager->IsGameOver()) << c.what;
    // The outcome reaches the game manager; without a level controller it is logged, not lost.
    EXPECT_EQ(GameManager::Instance().CurrentGameState == GameState::GameLoose, !c.win) << c.what;
    EXPECT_TRUE(Log::Contains(c.win ? "ObjectiveComplete has no level controller" : "GameLoose has no level controller"))
        << c.what;
    EXPECT_TRUE(Log::Contains("bike 0 completed in 100")) << c.what;
  }
}

TEST_F(RaceManagerTest, TheCoinGainFallsAsTheClockGrows) {
  struct Case {
    float clock;
    float coins;
  };
  // The four pairs fit 100 + 200000 / clock: 500 gives 400 + 100 = 500, and 2000 gives 100 + 100 =
  // 200.
  for (const Case& c : std::vector<Case>{{500, 500}, {1000, 300}, {2000, 200}, {250, 900}}) {
    bikes.clear();
    Bikes({0});
    manager->time = c.clock;
    manager->GameOver();
    EXPECT_FLOAT_EQ(manager->coinGain, c.coins) << c.clock;
    EXPECT_FLOAT_EQ(PlayerStats::CoinGain(), c.coins) << c.clock;
  }
}

TEST_F(RaceManagerTest, ARaceEndingBeforeItsClockRanPaysNothingAndSaysSo) {
  Bikes({0});
  manager->time = 0;
  // A leftover gain is planted so that the 0 read below shows the stored value was overwritten,
  // not merely never set.
  PlayerStats::SetCoinGain(42);
  manager->GameOver();
  EXPECT_EQ(manager->coinGain, 0);
  EXPECT_EQ(PlayerStats::CoinGain(), 0);
  EXPECT_TRUE(Log::Contains("no coins are paid"));
  EXPECT_TRUE(manager->IsGameOver());
}

// --- the checkpoint chain ------------------------------------------------------------------------

class CheckpointChainTest : public test::EngineTest {
 protected:
  // Waypoints 0..n-1 under "Path"; a checkpoint under each listed waypoint.
  void Course(int n, const std::vector<int>& withCheckpoint) {
    // The batch ends when Course returns. Tests set the race's index range and any authored links
    // after that but before the first frame, since they expect the chain to be built by the end of
    // it.
    BuildBatch batch;
    manager = GameObject::Create("RaceManager")->AddComponent<MTBManager>();
    path = GameObject::Create("Path")->transform();
    manager->path = path;
    for (int i = 0; i < n; ++i) {
      GameObject* w = GameObject::Create("Waypoint " + std::to_string(i), path);
      w->transform()->SetPosition(Vector3(0, 0, 10.0f * static_cast<float>(i)));
      waypoints.push_back(w->AddComponent<Waypoint>());
      // A null entry keeps this list in step with the waypoints, so checkpoints[i] is the one
      // under waypoint i, or null if it has none.
      checkpoints.push_back(nullptr);
      for (int c : withCheckpoint)
        if (c == i) checkpoints.back() = GameObject::Create("Checkpoint", w->transform())->AddComponent<Checkpoint>();
    }
  }

  MTBManager* manager = nullptr;
  Transform* path = nullptr;
  std::vector<Waypoint*> waypoints;
  std::vector<Checkpoint*> checkpoints;
};

TEST_F(CheckpointChainTest, TheChainStartsAtTheFirstRaceWaypointWithACheckpoint) {
  // With the race limited to waypoints 1 to 5, the checkpoints at 0 and 6 drop out and the chain
  // is just 2 to 4.
  Course(7, {0, 2, 4, 6});
  manager->startingIndex = 1;
  manager->lastIndex = 5;
  Frames(1);
  EXPECT_EQ(manager->currentCheckPoint.Get(), checkpoints[2]) << "waypoint 1, the first of the race, has none";
  EXPECT_EQ(checkpoints[2]->next.Get(), checkpoints[4]);
  EXPECT_FALSE(checkpoints[4]->next) << "the last keeps its authored link";
  EXPECT_FALSE(waypoints[0]->gameObject()->activeSelf()) << "outside the race";
  EXPECT_FALSE(waypoints[6]->gameObject()->activeSelf());
  EXPECT_TRUE(waypoints[5]->gameObject()->activeSelf());
  // The course is measured from the first race waypoint, which is credited with 10 m.
  EXPECT_FLOAT_EQ(waypoints[1]->atDistance, 10);
  // Waypoints stand 10 m apart, so number 3 is 20 m past number 1. The 10 m credited to the first
  // is not added to the later ones.
  EXPECT_FLOAT_EQ(waypoints[3]->atDistance, 20);
  EXPECT_FLOAT_EQ(waypoints[5]->atDistance, 40);
}

TEST_F(CheckpointChainTest, AnAuthoredLinkAfterTheLastCheckpointIsKept) {
  Course(4, {1, 2, 3});
  // Waypoint 3 now lies outside the race, so only the authored link can lead to its checkpoint.
  manager->lastIndex = 2;
  checkpoints[2]->next = checkpoints[3];
  Frames(1);
  EXPECT_EQ(manager->currentCheckPoint.Get(), checkpoints[1]);
  EXPECT_EQ(checkpoints[1]->next.Get(), checkpoints[2]);
  EXPECT_EQ(checkpoints[2]->next.Get(), checkpoints[3]);
}

TEST_F(CheckpointChainTest, AllCheckpointsHideAtOneSecondAndTheFirstReturnsAtTwo) {
  Course(5, {1, 2, 3});
  manager->lastIndex = 4;
  auto shown = [&] {
    std::vector<bool> s;
    for (int i : {1, 2, 3}) s.push_back(checkpoints[static_cast<size_t>(i)]->gameObject()->activeSelf());
    return s;
  };
  // The waits add up to 0.9, 1.1 and 2.1 s, just before the hiding, just after it, and just after
  // the first checkpoint's return.
  Seconds(0.9f);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true})) << "authored visible";
  Seconds(0.2f);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  Seconds(1.0f);
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false})) << "the race shows the current one at 2 s";
}

}  // namespace
}  // namespace mtb
