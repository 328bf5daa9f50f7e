/*
 * Judges levels twice over, first by reading a template's placed objects and then by letting bots
 * play it, and prints a verdict for each. Run starts one game, gathers the level-list indexes to
 * check with their load problems, then takes each through CheckTemplate, CheckPlays and
 * PrintReport. One Report travels that path: the template pass must fill its summary first,
 * because the plays read the name, the good types and the diamonds from it. During the template
 * pass a Scan gathers offers and the places of end line and judge; checks that compare places wait
 * until every collider has been seen. A level passes when its list of findings ends up empty.
 */
#include "app/LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <set>
#include <sstream>

#include "character/CharacterMovement.h"
#include "character/EndMale.h"
#include "character/Equipable.h"
#include "character/GuyCollect.h"
#include "character/Movable.h"
#include "core/Collectible.h"
#include "core/Const.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ContentLoader.h"

namespace GlamDash {

namespace {

using Finding = LevelChecker::Finding;

// Indexed by the numeric value of a piece's type, so the order here must follow that enum. The
// first seven, Hair to Eyes, are the ones kPieceTypes counts.
constexpr const char* kTypeNames[] = {"Hair", "Dress", "Shoes", "Legs", "Accessory", "SkinColor", "Eyes",
                                      "Skin", "Guy",  "Bundle"};
// Indexed by the Level component's env value; CheckTemplate reports a value past the end as an env
// without a sky, so a new env needs its name here.
constexpr const char* kEnvNames[] = {"City", "Disco", "School", "Beach"};
// Compared with the number of different types a level offers as good, to tell whether the whole
// good outfit can be had.
constexpr int kPieceTypes = 7;  // the types her model wears

// Three significant digits, not three decimals: 21.34 gives "21.3", 0.5 stays "0.5", and 1234
// turns into "1.23e+03".
std::string Number(float value) {
  std::ostringstream text;
  text << std::setprecision(3) << value;
  return text.str();
}

// The cast to an unsigned size makes a negative type a huge number, so one bounds test catches bad
// values at both ends and yields "?" in place of a read outside the table.
std::string PieceName(const CollectibleData& piece) {
  auto type = static_cast<std::size_t>(piece.Type);
  return std::string(type < std::size(kTypeNames) ? kTypeNames[type] : "?") + " " + std::to_string(piece.ID);
}

// Where the heroine stands and what she is, from the game scene.
struct Heroine {
  // These values hold when the scene has no CharacterMovement, or lacks the part that would supply
  // the real one, so the checks still have numbers to work with.
  float lane = CharacterDataSO::kDefaultLaneLimit;
  float probeY = 1.5f;
  float halfWidth = 0.5f;
  float walkSpeed = 10;
  std::vector<CollectibleData> pieces;  // on the base model
};

// Reads from the running scene, so the engine must have the game scene loaded for the lane and the
// pieces to be the real ones. Without a CharacterMovement the defaults come back with no pieces.
Heroine ReadHeroine(Platform::Engine& engine) {
  Heroine her;
  CharacterMovement* movement = engine.FindFirst<CharacterMovement>(true);
  if (movement == nullptr) return her;
  if (const CharacterDataSO* data = movement->dataSO.Get()) her.lane = data->laneLimit;
  // The probe runs one unit above her start height; Wall tests each wall's box against this one
  // height.
  her.probeY = CharacterMovement::kStartPosition.y + 1;
  if (auto* volume = movement->Object().GetComponent<Platform::Collider>()) {
    her.halfWidth = volume->Size().x * 0.5f;
  }
  // The first entry is taken as the base model, and its pieces are the measure for every pickup.
  // With an empty list each pickup would be reported as a piece her model does not wear.
  if (!movement->characterList.empty()) {
    if (Platform::SceneObject* model = movement->characterList[0].Get()) {
      for (Equipable* piece : model->GetComponentsInChildren<Equipable>(true)) {
        her.pieces.emplace_back(piece->type, piece->id, piece->isGood);
      }
    }
  }
  return her;
}

// These three tags share the lane and end line checks; CheckTemplate counts them apart afterwards.
bool IsHazard(const Platform::SceneObject& object) {
  return object.CompareTag(Const::ENEMY_TAG) || object.CompareTag(Const::MUD_TAG) ||
         object.CompareTag(Const::RAIN_TAG);
}

// Looks for a mud or rain collider among the direct children of the object's parent, that is,
// beside the object. A tagged collider on the parent itself, or nested deeper, does not count.
bool UnderPuddle(const Platform::SceneObject& object) {
  Platform::SceneObject* root = object.Parent();
  if (root == nullptr) return false;
  for (Platform::Collider* volume : root->GetComponentsInChildren<Platform::Collider>(true)) {
    const Platform::SceneObject& at = volume->Object();
    if (at.Parent() == root && (at.CompareTag(Const::MUD_TAG) || at.CompareTag(Const::RAIN_TAG))) return true;
  }
  return false;
}

// Working state of one CheckTemplate call. It refers to the heroine and the report without owning
// them, so both must outlive it. CheckTemplate fills it by position, so a new or moved member must
// be matched there.
struct Scan {
  const Heroine& her;
  LevelChecker::Report& report;
  // Both z values use -1 for "not found".
  float endZ = -1;
  float judgeZ = -1;
  struct Offer {
    CollectibleData piece;
    float z;
  };
  // Every boy's wish is looked up here once the whole level has been walked.
  std::vector<Offer> offers;  // visible pickups
  // A set, so three good dresses count as one type.
  std::set<int> goodTypes;

  void Add(const Platform::SceneObject& object, std::string message, std::string hint) {
    report.findings.push_back({object.Path(), std::move(message), std::move(hint)});
  }

  // Only the centre of the box is tested, and the limit itself is inside: with a lane of 2, a
  // centre at x = -2 passes and one at -2.5 is reported, however wide the box is.
  void InLane(const Platform::SceneObject& object, const Platform::Bounds& box, const char* what) {
    float x = box.Center().x;
    if (std::abs(x) <= her.lane) return;
    Add(object, std::string(what) + " stands outside the lane (x = " + Number(x) + ", the lane is ±" + Number(her.lane) + ")",
        "move it to |x| <= " + Number(her.lane) + ": she cannot reach it");
  }

  // Place, slide and match with her model are checked for hidden pickups too; only the counts and
  // the offers are kept to visible ones.
  void Pickup(Collectible& pickup, Platform::Collider& volume) {
    Platform::SceneObject& object = pickup.Object();
    Platform::Bounds box = volume.GetBounds();
    InLane(object, box, "the pickup");
    // The box shows only where the piece stands now, so the far end of its slide needs a test of
    // its own.
    if (pickup.isMoving && std::abs(pickup.moveTo) > her.lane) {
      Add(object, "slides out of the lane (moveTo " + Number(pickup.moveTo) + ")", "keep moveTo within ±" + Number(her.lane));
    }
    CollectibleData piece(pickup.type, pickup.id, pickup.isGood);
    // The good mark is left out of the match on purpose of the two findings below: a piece she
    // lacks is one fault, and a piece she has with the other mark is a different one.
    auto onModel = std::find_if(her.pieces.begin(), her.pieces.end(), [&](const CollectibleData& p) {
      return p.Type == piece.Type && p.ID == piece.ID;
    });
    if (onModel == her.pieces.end()) {
      Add(object, PieceName(piece) + " is no piece her model wears", "use a type from Hair to Eyes and an ID her model has");
    } else if (onModel->IsGood != piece.IsGood) {
      Add(object, "is marked " + std::string(piece.IsGood ? "good" : "bad") + " but her model's " + PieceName(piece) +
                      " is " + (onModel->IsGood ? "good" : "bad"),
          "match isGood to the piece she will wear");
    }
    // A switched-off collider is what marks a pickup as hidden; it is expected to lie beside the
    // puddle that turns it on.
    bool hidden = !volume.IsEnabled();
    if (hidden) {
      ++report.summary.hidden;
      if (!UnderPuddle(object)) {
        Add(object, "is hidden (collision off) but no mud or rain switches it on",
            "put it under a Mud or Rain root, or switch its collision on");
      }
      // Leaving here keeps a hidden piece out of the good and bad counts, the good types and the
      // offers, so it cannot fulfil a boy's wish.
      return;
    }
    if (pickup.isMoving) ++report.summary.sliding;
    (piece.IsGood ? report.summary.good : report.summary.bad) += 1;
    if (piece.IsGood) goodTypes.insert(static_cast<int>(piece.Type));
    // The near edge is stored, the same edge that is later taken for the boy, so the two can be
    // compared directly.
    offers.push_back({piece, box.min.z});
  }

  void Wall(Platform::SceneObject& object, Platform::Collider& volume) {
    ++report.summary.walls;
    Platform::Bounds box = volume.GetBounds();
    // The box must contain the probe's height, edges included. With the probe at 1.5, a box from 0
    // to 1.5 passes and one from 0 to 1.4 is reported.
    if (box.min.y > her.probeY || box.max.y < her.probeY) {
      Add(object, "never stops her steering: its box spans y " + Number(box.min.y) + " to " + Number(box.max.y) +
                      ", her probe runs at y " + Number(her.probeY),
          "make it reach y " + Number(her.probeY));
    }
    float left = box.min.x, right = box.max.x;
    // A sliding wall is judged by all the ground it covers. moveTo is a local x, so the shift is
    // its distance from the present local x, applied to the box's edges. From local x 1 to moveTo
    // -1 the shift is -2, and a box from 0.5 to 1.5 widens to -1.5 to 1.5.
    if (auto* slide = object.GetComponent<Movable>(); slide != nullptr && slide->isMoving) {
      float shift = slide->moveTo - object.GetNode().LocalPosition().x;
      left = std::min(left, left + shift);
      right = std::max(right, right + shift);
    }
    // Touching the limit from outside is not enough: with a lane of 2, a wall from x 2 to 3 is
    // reported.
    if (right <= -her.lane || left >= her.lane) {
      Add(object, "stands outside the lane (x " + Number(left) + " to " + Number(right) + ")",
          "bring it within ±" + Number(her.lane) + " or it blocks nothing");
    }
  }
};

}  // namespace

LevelChecker::Report LevelChecker::CheckTemplate(Platform::SceneObject& level, Platform::Engine& engine) {
  Report report;
  Heroine her = ReadHeroine(engine);
  report.summary.name = level.Name();
  Scan scan{her, report, -1, -1, {}, {}};
  if (auto* info = level.GetComponent<Level>()) {
    // As with piece types, the unsigned cast lets one comparison catch negative and too large
    // values.
    auto env = static_cast<std::size_t>(info->env);
    report.summary.env = env < std::size(kEnvNames) ? kEnvNames[env] : "?";
    if (env >= std::size(kEnvNames)) scan.Add(level, "has no sky for env " + std::to_string(env), "use City, Disco, School or Beach");
  } else {
    scan.Add(level, "has no Level component", "add {\"type\": \"Level\", \"fields\": {\"env\": ...}} to its root");
  }
  auto males = level.GetComponentsInChildren<EndMale>(true);
  if (males.size() != 1) {
    scan.Add(level, "has " + std::to_string(males.size()) + " judges (EndMale)", "put exactly one judge past the end line");
  } else {
    // Set only when there is exactly one judge, which is what later makes males[0] valid wherever
    // judgeZ is 0 or more.
    scan.judgeZ = males[0]->GetNode().Position().z;
  }
  if (level.GetComponentsInChildren<Platform::VirtualCamera>(true).empty()) {
    scan.Add(level, "has no end camera", "add a VirtualCamera looking at the judge");
  }

  // Kept for after the walk, because the end line and the offers they are compared with may turn
  // up later in it.
  std::vector<std::pair<GuyCollect*, Platform::Collider*>> boys;
  std::vector<std::pair<Platform::SceneObject*, float>> hazards;
  int endLines = 0;
  for (Platform::Collider* volume : level.GetComponentsInChildren<Platform::Collider>(true)) {
    Platform::SceneObject& object = volume->Object();
    Platform::Bounds box = volume->GetBounds();
    // Solid colliders matter only as walls, on layer 9. The tags below are read from triggers
    // alone, so a solid object tagged as a pickup is not counted as one.
    if (!volume->isTrigger) {
      if (object.Layer() == 9) scan.Wall(object, *volume);
      continue;
    }
    if (object.CompareTag(Const::END_TAG)) {
      ++endLines;
      // With several end lines the last one seen stays here, but the checks that measure against
      // it run only when there is exactly one.
      scan.endZ = box.min.z;
    } else if (object.CompareTag(Const::COLLECTIBLE_TAG)) {
      if (auto* pickup = object.GetComponent<Collectible>()) scan.Pickup(*pickup, *volume);
    } else if (object.CompareTag(Const::CURRENCY_TAG)) {
      scan.InLane(object, box, "the currency pickup");
      // Whatever is neither HC nor Key is counted as cash.
      if (auto* coin = object.GetComponent<Currency>()) {
        (coin->type == CurrencyType::HC ? report.summary.diamonds
         : coin->type == CurrencyType::Key ? report.summary.keys
                                            : report.summary.cash) += 1;
      }
    } else if (object.CompareTag(Const::GUY_TAG)) {
      scan.InLane(object, box, "the boy");
      GuyCollect* guy = nullptr;
      // The tagged trigger may sit on a child of the boy, so the search climbs from it through the
      // parents to the nearest GuyCollect.
      for (Platform::SceneObject* at = &object; at != nullptr && guy == nullptr; at = at->Parent()) {
        guy = at->GetComponent<GuyCollect>();
      }
      if (guy != nullptr) boys.emplace_back(guy, volume);
    } else if (IsHazard(object)) {
      scan.InLane(object, box, "the hazard");
      hazards.emplace_back(&object, box.min.z);
      if (object.CompareTag(Const::ENEMY_TAG)) ++report.summary.rivals;
      if (object.CompareTag(Const::MUD_TAG)) ++report.summary.mud;
      if (object.CompareTag(Const::RAIN_TAG)) ++report.summary.rain;
    }
  }
  report.summary.boys = static_cast<int>(boys.size());
  report.summary.types = static_cast<int>(scan.goodTypes.size());
  report.summary.length = scan.endZ;

  if (endLines != 1) {
    scan.Add(level, "has " + std::to_string(endLines) + " end lines", "put exactly one trigger tagged EndGame across the track");
  } else {
    // The end line's z is taken as the distance walked. At the default speed of 10, the bounds of
    // 12 s and 45 s mean a z from 120 to 450.
    float seconds = scan.endZ / her.walkSpeed;
    if (seconds < kShortest || seconds > kLongest) {
      scan.Add(level, "runs " + Number(seconds) + " s to the end line at walking speed",
               "make it from " + Number(kShortest) + " s to " + Number(kLongest) + " s (z " +
                   Number(kShortest * her.walkSpeed) + " to " + Number(kLongest * her.walkSpeed) + ")");
    }
    // A judgeZ of -1 means there was no single judge, which has its own finding already, so the
    // comparison is skipped.
    if (scan.judgeZ >= 0 && scan.judgeZ <= scan.endZ) {
      scan.Add(*males[0]->Object().Parent(), "the judge stands before the end line", "put him past z " + Number(scan.endZ));
    }
    for (const auto& [hazard, z] : hazards) {
      if (z > scan.endZ) {
        scan.Add(*hazard, "is past the end line, where followers are already gone",
                 "move it before z " + Number(scan.endZ));
      }
    }
  }

  for (const auto& [guy, volume] : boys) {
    Platform::SceneObject& object = guy->Object();
    CollectibleData wish(guy->type, guy->id, true);
    int shown = 0;
    // The icons in the bubble are matched by type and ID, and exactly one must fit the wish.
    for (const auto& icon : guy->requestList) {
      if (const Collectible* item = icon.Get(); item != nullptr && item->type == wish.Type && item->id == wish.ID) ++shown;
    }
    if (shown != 1) {
      scan.Add(object, "wishes for " + PieceName(wish) + ", which his bubble " + (shown == 0 ? "cannot show" : "shows twice"),
               "ask for a piece his bubble has an icon for");
    }
    float boyZ = volume->GetBounds().min.z;
    float first = -1;
    // Finds the nearest offer of the wished piece, since one before him is enough. For a boy at z
    // 60, offers at 80 and 40 give 40 and pass; an offer at 80 alone is reported as coming after
    // him.
    for (const Scan::Offer& offer : scan.offers) {
      if (offer.piece.Type == wish.Type && offer.piece.ID == wish.ID && (first < 0 || offer.z < first)) first = offer.z;
    }
    if (first < 0 || first >= boyZ) {
      scan.Add(object,
               "wishes for " + PieceName(wish) + ", which this level " +
                   (first < 0 ? std::string("never offers") : "offers first at z " + Number(first) + ", after him (z " + Number(boyZ) + ")"),
               "offer " + PieceName(wish) + " before z " + Number(boyZ) + " or ask for a piece offered earlier");
    }
  }
  return report;
}

// Adds to a report that CheckTemplate has filled. The index is a place in the level manager's
// list, so a template must be in that list before it can be played.
void LevelChecker::CheckPlays(AutoplayRunner& runner, int index, Report& report, const LevelPlays& plays) {
  Platform::SceneObject* game = nullptr;
  if (GameManager* manager = GameManager::Instance()) {
    if (LevelManager* levels = manager->levelMan.Get();
        levels != nullptr && index < static_cast<int>(levels->levelList.size())) {
      game = levels->levelList[static_cast<std::size_t>(index)].Get();
    }
  }
  // Findings about a play concern the level as a whole, so they carry its name and not the path of
  // an object in it.
  std::string path = game != nullptr ? game->Name() : report.summary.name;
  // Each play claims through the end screen, whose load brings this level back.
  runner.LoadTemplate(index);
  // The runner serves all the plays, so policy and delay are both set anew before each one.
  auto play = [&](AutoplayPolicy policy, float delay) {
    runner.SetPolicy(policy);
    runner.SetStartDelay(delay);
    return runner.PlayLevel(true, index);
  };
  auto describe = [](const LevelResult& r) {
    return std::string(OutcomeName(r.outcome)) + " " + Number(r.runSeconds) + " s, good " + std::to_string(r.good) +
           ", followers " + std::to_string(r.followers) + (r.allGood ? ", all-good" : "");
  };

  LevelResult good = play(AutoplayPolicy::Good, 0.5f);
  report.plays.push_back("good " + describe(good));
  if (good.outcome != LevelResult::Outcome::Won) {
    report.findings.push_back({path, "the good-policy bot does not win (" + describe(good) + ")",
                               "offer at least three good pieces she can reach, away from rivals"});
  }
  // A run that timed out is left to the next check, so a missed end line is not reported twice.
  if (good.endLines != 1 && good.outcome != LevelResult::Outcome::Timeout) {
    report.findings.push_back({path, "the end line was reached " + std::to_string(good.endLines) + " times",
                               "one trigger tagged EndGame, touched once"});
  }
  // Catches both a run cut off by the timeout and one that did end, but after more than 45 s.
  if (good.outcome == LevelResult::Outcome::Timeout || good.runSeconds > kLongest) {
    report.findings.push_back({path, "the run does not end within " + Number(kLongest) + " s",
                               "shorten the track; check the end line spans the lane"});
  }
  // Diamonds beside all seven good types: the level means the magnet on.
  if (report.summary.types == kPieceTypes && report.summary.diamonds > 0 && !good.allGood) {
    report.findings.push_back({path, "offers the whole good outfit and diamonds, yet the good bot never wears all good",
                               "space the good pieces so that one path takes them all before the diamonds"});
  }
  // One winning start is enough to fail the level, so the loop stops there. Of the losing starts
  // only the first gets a line in the report, as the others serve just to try more moments of the
  // sliding pieces.
  for (float delay : plays.idleDelays) {
    LevelResult idle = play(AutoplayPolicy::Idle, delay);
    if (idle.outcome == LevelResult::Outcome::Won) {
      report.findings.push_back({path, "is won without touching the screen (started after " + Number(delay) + " s: " +
                                           describe(idle) + ")",
                                 "keep good pieces off the middle lane, or put a bad one after them there"});
      break;
    }
    if (delay == plays.idleDelays.front()) report.plays.push_back("idle " + describe(idle));
  }
  LevelResult bad = play(AutoplayPolicy::Bad, 0.5f);
  report.plays.push_back("bad " + describe(bad));
  if (bad.outcome == LevelResult::Outcome::Won) {
    report.findings.push_back({path, "the bad-policy bot wins (" + describe(bad) + ")",
                               "let a player dodge every good piece: no good pieces across the whole lane"});
  }
  // The random play comes last and adds no finding whatever its outcome, so leaving it out cannot
  // change the verdict.
  if (!plays.random) return;
  LevelResult random = play(AutoplayPolicy::Random, 0.5f);
  report.plays.push_back("random " + describe(random));
}

namespace {

// The verdict rests on the findings alone; the play lines are there for reading.
void PrintReport(std::ostream& out, const LevelChecker::Report& report) {
  const auto& s = report.summary;
  out << s.name << " (" << s.env << ", " << Number(s.length) << " u): pickups " << s.good + s.bad << " (good " << s.good
      << ", bad " << s.bad << ", sliding " << s.sliding << ", hidden " << s.hidden << ", " << s.types
      << " types good), cash " << s.cash << ", diamonds " << s.diamonds << ", keys " << s.keys << ", boys " << s.boys
      << ", rivals " << s.rivals << ", mud " << s.mud << ", rain " << s.rain << ", walls " << s.walls << '\n';
  for (const std::string& play : report.plays) out << "  " << play << '\n';
  for (const auto& f : report.findings) out << "  FAIL " << f.path << ": " << f.message << " (hint: " << f.hint << ")\n";
  out << "  " << (report.findings.empty() ? "ok" : "FAILED") << '\n';
}

}  // namespace

int LevelChecker::Run(const std::vector<std::filesystem::path>& files, std::ostream& out) {
  Platform::Log::SetEchoToStderr(false);
  // Drops what was logged earlier, so that startLog below holds only the lines of the runner's
  // start.
  Platform::Log::TakeLines();
  AutoplayOptions options;
  options.policy = AutoplayPolicy::Good;
  options.visitScreens = false;  // the levels are checked, not the wallet
  AutoplayRunner runner(options);
  std::string error = runner.Start();
  // Taken before any play adds lines of its own. The game loads its listed levels without a loader
  // of ours, so this log is searched later for complaints about their files.
  std::vector<Platform::LogLine> startLog = Platform::Log::TakeLines();
  if (!error.empty()) {
    out << "check-levels: " << error << '\n';
    Platform::Log::SetEchoToStderr(true);
    return 2;
  }
  Platform::Engine& engine = runner.GetEngine();
  GameManager* manager = GameManager::Instance();
  LevelManager* levels = manager != nullptr ? manager->levelMan.Get() : nullptr;
  if (levels == nullptr) {
    out << "check-levels: the game scene has no level manager\n";
    return 2;
  }

  // Which templates, with the load problems of each.
  struct Entry {
    int index;
    std::vector<Finding> loadFindings;
  };
  std::vector<Entry> entries;
  // Names of the templates in the list, compared with file names without extension, so that a
  // listed level's file is not added a second time.
  std::set<std::string> listed;
  for (std::size_t i = 0; i < levels->levelList.size(); ++i) {
    if (Platform::SceneObject* t = levels->levelList[i].Get()) listed.insert(t->Name());
  }
  std::vector<std::filesystem::path> extra = files;
  if (files.empty()) {
    for (int i = 0; i < static_cast<int>(levels->levelList.size()); ++i) entries.push_back({i, {}});
    // With an error code a folder that cannot be opened gives an empty loop where the plain
    // constructor would throw.
    std::error_code ignored;
    for (const auto& file : std::filesystem::directory_iterator(Platform::ContentLoader::ContentDir() / "levels", ignored)) {
      if (file.path().extension() == ".json" && !listed.count(file.path().stem().string())) extra.push_back(file.path());
    }
  }
  for (const auto& file : extra) {
    // A fresh loader for each file, so its errors belong to that file alone.
    Platform::ContentLoader loader(engine);
    std::string name = file.stem().string();
    Platform::SceneObject* existing = engine.FindTemplate(name);
    // A template the engine already has is used as it is, which lets the search by pointer below
    // find its place in the list. The loader then has no errors to give.
    Platform::SceneObject* loadedTemplate = existing != nullptr ? existing : loader.LoadTemplate(file);
    std::vector<Finding> problems;
    for (const std::string& e : loader.Errors()) problems.push_back({file.string(), e, "fix the file so it loads"});
    if (files.empty()) {
      problems.push_back({file.string(), "is not in the level list",
                          "list it in content/scenes/Game.json (templates and LevelManager.levelList)"});
    }
    if (loadedTemplate == nullptr) {
      out << file.string() << ": does not load\n";
      for (const auto& f : problems) out << "  FAIL " << f.path << ": " << f.message << " (hint: " << f.hint << ")\n";
      return 1;
    }
    int index = -1;
    for (std::size_t i = 0; i < levels->levelList.size(); ++i) {
      if (levels->levelList[i].Get() == loadedTemplate) index = static_cast<int>(i);
    }
    if (index < 0) {
      // The plays choose a level by its index, so an unlisted template is appended to the running
      // game's list; the content files are not touched.
      levels->levelList.emplace_back(loadedTemplate);
      index = static_cast<int>(levels->levelList.size()) - 1;
    }
    // A level already entered, for instance by a file named twice, is not played again; its load
    // problems are replaced by the newer ones.
    auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.index == index; });
    if (found == entries.end()) {
      entries.push_back({index, std::move(problems)});
    } else {
      found->loadFindings = std::move(problems);
    }
  }

  int failing = 0;
  for (const Entry& entry : entries) {
    Platform::SceneObject* level = levels->levelList[static_cast<std::size_t>(entry.index)].Get();
    if (level == nullptr) continue;
    Report report = CheckTemplate(*level, engine);
    // Load problems go in front, as they may explain the findings that follow.
    report.findings.insert(report.findings.begin(), entry.loadFindings.begin(), entry.loadFindings.end());
    std::string file = level->Name() + ".json";
    for (const Platform::LogLine& line : startLog) {
      // Warnings and errors from the start count against the level whose file name they mention;
      // Info lines do not.
      if (line.level != Platform::LogLevel::Info && line.text.find(file) != std::string::npos) {
        report.findings.push_back({file, line.text, "fix the file so it loads cleanly"});
      }
    }
    CheckPlays(runner, entry.index, report);
    // Counts levels, not findings: one with five faults adds 1.
    failing += report.findings.empty() ? 0 : 1;
    PrintReport(out, report);
  }
  out << "check-levels: " << entries.size() << " levels, " << entries.size() - static_cast<std::size_t>(failing)
      << " ok, " << failing << " failing\n";
  // Discards the lines the plays have logged before echoing is switched back on.
  Platform::Log::TakeLines();
  Platform::Log::SetEchoToStderr(true);
  return failing == 0 ? 0 : 1;
}

}  // namespace GlamDash
