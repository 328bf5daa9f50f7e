/*
 * Plays a level with one simulated finger. Reset lists what is on the track, sorted by distance,
 * and must run again for each new level. Think first presses the finger and measures how far a
 * pixel moves her, then each frame picks a target x and lets SteerTo drag toward it. Under the
 * good and bad policies that target comes from Plan, which splits the lane into cells, works
 * backward over the rows ahead for the most valuable path, and stores it as waypoints that Think
 * uses up as she passes them.
 */
#include "app/AutoplayBot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/RowMax.h"
#include "character/CharacterMovement.h"
#include "character/GuyCollect.h"
#include "character/Movable.h"
#include "core/Collectible.h"
#include "core/Const.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/RemoteConfig.h"
#include "platform/camera/CameraProjection.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiSystem.h"

namespace GlamDash {

namespace {

constexpr std::array<std::pair<std::string_view, AutoplayPolicy>, 4> kPolicies{{
    {"good", AutoplayPolicy::Good},
    {"idle", AutoplayPolicy::Idle},
    {"random", AutoplayPolicy::Random},
    {"bad", AutoplayPolicy::Bad},
}};

// Her probe for walls starts this far beside her centre, at least.
constexpr float kProbeReach = CharacterMovement::kProbeExtra;
// Added to a thing's own size, so that the planner can treat her as a single point. Sideways
// clearance from walls uses kProbeReach instead.
constexpr float kHerHalfWidth = 0.5f;
constexpr float kHerHalfDepth = 0.5f;

// Null while the game, its level manager or the level itself is not there.
Platform::SceneObject* LiveLevel() {
  GameManager* game = GameManager::Instance();
  LevelManager* levels = game != nullptr ? game->levelMan.Get() : nullptr;
  return levels != nullptr ? levels->_newLevel.Get() : nullptr;
}

bool Live(const Platform::Collider& volume) { return volume.IsActiveAndEnabled() && !volume.Object().IsDestroying(); }

// The handle was taken from this very collider; a gone one resolves to null.
Platform::Collider* VolumeOf(const TrackThing& thing) {
  return static_cast<Platform::Collider*>(Platform::ResolveComponent(thing.volume));
}

const CollectibleData* WornOfType(const std::vector<CollectibleData>& worn, CollectibleType type) {
  for (const CollectibleData& item : worn) {
    if (item.Type == type) return &item;
  }
  return nullptr;
}

bool SamePiece(const CollectibleData& a, const CollectibleData& b) { return a.Type == b.Type && a.ID == b.ID; }

// The first cell where the answer turns true, for an answer that stays true
// once it is: kCells when it never does.
template <class Turned>
int FirstCell(Turned turned) {
  // Every cell below lo is known to be false, and hi is either kCells or a cell known to be true.
  // The answer is never asked for kCells itself.
  int lo = 0;
  int hi = RowMax::kCells;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (turned(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Up to this reach a row's cells look at their few neighbours one by one.
constexpr int kScanReach = 2;

}  // namespace

bool ParsePolicy(std::string_view text, AutoplayPolicy& out) {
  for (const auto& [name, policy] : kPolicies) {
    if (name == text) {
      out = policy;
      return true;
    }
  }
  return false;
}

const char* PolicyName(AutoplayPolicy policy) {
  for (const auto& [name, value] : kPolicies) {
    // The names are string literals, so data() is null-terminated and stays valid for the whole
    // run.
    if (value == policy) return name.data();
  }
  return "?";
}

// --- what is on the track ------------------------------------------------

void AutoplayBot::Reset(Platform::Engine& engine, float time) {
  loadTime = time;
  things.clear();
  waypoints.clear();
  // Zero makes the next Think under a planning policy plan at once, whatever the last values say.
  framesToPlan = 0;
  lastWorn = 0;
  lastGood = -1;
  lastFollowers = -1;
  wanderUntil = 0;
  // No Ended event goes out here; only Lift sends one.
  fingerDown = false;
  if (RemoteConfig* config = RemoteConfig::Instance()) {
    // Without a config the previous speed stays in use.
    steerSpeed = static_cast<float>(config->GetRemoteValue(RemoteParameter::SteerSpeed));
  }
  Collect(engine);
}

void AutoplayBot::Collect(Platform::Engine& engine) {
  Platform::SceneObject* level = LiveLevel();
  if (level == nullptr) return;
  for (Platform::Collider* volume : level->GetComponentsInChildren<Platform::Collider>(true)) {
    Platform::SceneObject& object = volume->Object();
    TrackThing thing;
    thing.object = &object;
    thing.volume = volume->Id();
    Platform::Bounds box = volume->GetBounds();
    thing.halfWidth = box.Extents().x;
    thing.zNear = box.min.z;
    thing.zFar = box.max.z;
    if (!volume->isTrigger) {
      // Solid colliders count as walls on this layer only; on other layers they are left out of
      // the plan.
      if (object.Layer() != 9) continue;
      thing.kind = TrackThing::Kind::Wall;
      if (auto* slide = object.GetComponent<Movable>(); slide != nullptr && slide->isMoving) {
        // legSeconds stays 0 for a sliding wall, as Plan blocks its whole sweep and needs no
        // timing.
        thing.moving = true;
        thing.slideFrom = object.GetNode().LocalPosition().x;
        thing.slideTo = slide->moveTo;
      }
    } else if (object.CompareTag(Const::COLLECTIBLE_TAG)) {
      auto* pickup = object.GetComponent<Collectible>();
      if (pickup == nullptr) continue;
      thing.item = pickup->data;
      if (pickup->isMoving) {
        thing.moving = true;
        thing.slideFrom = object.GetNode().LocalPosition().x;
        thing.slideTo = pickup->moveTo;
        thing.legSeconds = Collectible::kSlideLegSeconds;
      }
    } else if (object.CompareTag(Const::GUY_TAG)) {
      thing.kind = TrackThing::Kind::Boy;
      GuyCollect* guy = nullptr;
      // The tagged collider may sit below the object that holds the component, so the search
      // climbs through the parents.
      for (Platform::SceneObject* at = &object; at != nullptr && guy == nullptr; at = at->Parent()) {
        guy = at->GetComponent<GuyCollect>();
      }
      if (guy == nullptr) continue;
      thing.item = guy->data;
    } else if (object.CompareTag(Const::ENEMY_TAG)) {
      thing.kind = TrackThing::Kind::Rival;
    } else if (object.CompareTag(Const::MUD_TAG) || object.CompareTag(Const::RAIN_TAG)) {
      thing.kind = TrackThing::Kind::Puddle;
      if (Platform::SceneObject* root = object.Parent()) {
        // The search starts at the parent, so pieces beside the puddle's collider are found as
        // well as those under it.
        for (Collectible* piece : root->GetComponentsInChildren<Collectible>(true)) thing.hidden.push_back(piece->data);
      }
    } else if (object.CompareTag(Const::CURRENCY_TAG)) {
      auto* coin = object.GetComponent<Currency>();
      if (coin == nullptr) continue;
      thing.kind = coin->type == CurrencyType::HC    ? TrackThing::Kind::Diamond
                   : coin->type == CurrencyType::Key ? TrackThing::Kind::Key
                                                     : TrackThing::Kind::Cash;
    } else {
      continue;
    }
    things.push_back(std::move(thing));
  }
  // Plan stops at the first thing past its horizon, which is right only in this order.
  std::sort(things.begin(), things.end(), [](const TrackThing& a, const TrackThing& b) { return a.zNear < b.zNear; });
  (void)engine;
}

// --- valuing ---------------------------------------------------------------

float AutoplayBot::PieceValue(const CollectibleData& piece, const std::vector<CollectibleData>& worn) const {
  // A piece is worth the change it makes to what she wears of the same type, so the same piece can
  // gain, cost or do nothing.
  const CollectibleData* now = WornOfType(worn, piece.Type);
  bool nowGood = now != nullptr && now->IsGood;
  auto wished = [this](const CollectibleData& item) {
    return std::any_of(wishes.begin(), wishes.end(), [&](const CollectibleData& w) { return SamePiece(w, item); });
  };
  // The bad policy wants good pieces replaced: a bad piece over a good one is worth 10, while a
  // good piece where she has none costs 10.
  if (policy == AutoplayPolicy::Bad) {
    if (piece.IsGood) return nowGood ? 0.0f : -10.0f;
    return nowGood ? 10.0f : 0.5f;
  }
  if (piece.IsGood) {
    // A good piece in an empty or bad slot is worth 10, or 14 if a boy ahead wishes for it.
    // Between two good pieces only the wishes count, 4 either way.
    if (!nowGood) return 10.0f + (wished(piece) ? 4.0f : 0.0f);
    if (wished(piece) && !SamePiece(*now, piece)) return 4.0f;
    if (wished(*now) && !SamePiece(*now, piece)) return -4.0f;
    return 0.0f;
  }
  // Losing a good piece that a boy wishes for costs 14. With nothing good to lose, the small minus
  // just makes a free path the better one.
  if (nowGood) return -10.0f - (wished(*now) ? 4.0f : 0.0f);
  return -0.5f;
}

float AutoplayBot::ValueOf(const TrackThing& thing, const std::vector<CollectibleData>& worn, int followers) const {
  int good = static_cast<int>(std::count_if(worn.begin(), worn.end(), [](const auto& w) { return w.IsGood; }));
  bool bad = policy == AutoplayPolicy::Bad;
  switch (thing.kind) {
    case TrackThing::Kind::Pickup:
      return PieceValue(thing.item, worn);
    case TrackThing::Kind::Boy: {
      if (bad) return 0;
      const CollectibleData* now = WornOfType(worn, thing.item.Type);
      bool wearing = now != nullptr && SamePiece(*now, thing.item);
      // A boy is worth 10 if she wears exactly his wished piece, else 1.
      return 1.0f + (wearing ? 9.0f : 0.0f);
    }
    case TrackThing::Kind::Rival:
      if (bad) return 5.0f * static_cast<float>(good);
      // With three good pieces and no follower a rival costs 32; with a follower it costs 1.
      return followers > 0 ? -1.0f : -(10.0f * static_cast<float>(good) + 2.0f);
    case TrackThing::Kind::Puddle: {
      if (followers > 0) return bad ? 0.0f : -1.0f;
      float sum = 0;
      // Each hidden piece is valued against the same worn list, so two good pieces of one missing
      // type add up to 20.
      for (const CollectibleData& piece : thing.hidden) sum += PieceValue(piece, worn);
      return sum;
    }
    case TrackThing::Kind::Cash:
    case TrackThing::Kind::Diamond:
      return 1.5f;
    case TrackThing::Kind::Key:
      return 2.0f;
    case TrackThing::Kind::Wall:
      // Walls have no value of their own: Plan uses them to limit which cells can be reached.
      return 0;
  }
  return 0;
}

// --- planning ----------------------------------------------------------------

float AutoplayBot::CellX(int cell) const {
  // Cell 0 lies at -lane and the last cell at +lane, with the others evenly between.
  return -lane + 2 * lane * static_cast<float>(cell) / static_cast<float>(kCells - 1);
}

float AutoplayBot::XAt(const TrackThing& thing, float arrival) const {
  Platform::Collider* volume = VolumeOf(thing);
  if (volume == nullptr) return 0;
  float now = thing.bounds.Of(*volume).Center().x;
  if (!thing.moving || thing.legSeconds <= 0) return now;
  // The slide's ends are local x values of the object, while the volume's centre may lie
  // elsewhere; this carries the difference over.
  float offset = now - volume->Object().GetNode().LocalPosition().x;
  // Whole legs since the level load give the direction, the rest the place on the leg. Sliding
  // from -1 to 3 in 2 seconds, an arrival 3.5 seconds after loading gives phase 1.75: leg 1 is a
  // way back, so x is 3 - 4 * 0.75 = 0 plus the offset.
  float phase = std::max(0.0f, arrival - loadTime) / thing.legSeconds;
  float leg = std::floor(phase);
  float t = phase - leg;
  bool back = static_cast<long>(leg) % 2 == 1;
  float span = thing.slideTo - thing.slideFrom;
  return offset + (back ? thing.slideTo - span * t : thing.slideFrom + span * t);
}

void AutoplayBot::Plan(Platform::Engine& engine, CharacterMovement& heroine) {
  waypoints.clear();
  const Platform::Vec3 her = heroine.GetNode().Position();
  // At least 1, as times are worked out by dividing by it and she may be standing still.
  const float speed = std::max(1.0f, heroine.currentSpeed);
  const float now = engine.GetTime().time;
  const float probeY = her.y + 1;
  CharacterInventory* inventory = heroine.inventory.Get();
  static const std::vector<CollectibleData> kNone;
  const std::vector<CollectibleData>& worn = inventory != nullptr ? inventory->collectibleList : kNone;
  int followers = 0;
  for (const auto& guy : heroine.guyCollectList) followers += guy.Get() != nullptr ? 1 : 0;

  std::vector<PlanRow>& rows = scratch.rows;
  std::vector<PlanBand>& walls = scratch.walls;
  std::vector<const TrackThing*>& ahead = scratch.ahead;
  rows.clear();
  walls.clear();
  ahead.clear();
  wishes.clear();
  // Walls' rows first, then the rest's, each in track order: the stable sort
  // below keeps that order among rows at one z.
  for (const TrackThing& thing : things) {
    // Sorted by their near edge: the rest are past the horizon too.
    if (thing.zNear > her.z + kHorizon) break;
    if (thing.zFar < her.z - kHerHalfDepth) continue;
    Platform::Collider* volume = VolumeOf(thing);
    if (volume == nullptr || !Live(*volume)) continue;
    if (thing.kind != TrackThing::Kind::Wall) {
      if (thing.kind == TrackThing::Kind::Boy) wishes.push_back(thing.item);
      // Only gathered here and valued in the second loop, because a piece's value depends on the
      // wishes of all boys ahead, including those further on.
      ahead.push_back(&thing);
      continue;
    }
    Platform::Bounds box = volume->GetBounds();
    // A wall wholly above or below the height of her probe does not stop her.
    if (probeY < box.min.y || probeY > box.max.y) continue;
    float left = box.min.x;
    float right = box.max.x;
    if (thing.moving) {
      float offset = box.Center().x - volume->Object().GetNode().LocalPosition().x;
      // The whole sweep is blocked, wherever the wall is at the time. Sliding from -1 to 2 with
      // half width 0.5 and no offset, it covers -1.5 to 2.5.
      left = std::min(thing.slideFrom, thing.slideTo) + offset - thing.halfWidth;
      right = std::max(thing.slideFrom, thing.slideTo) + offset + thing.halfWidth;
    }
    PlanBand band{box.min.z - kHerHalfDepth, box.max.z + kHerHalfDepth, left - kProbeReach, right + kProbeReach};
    walls.push_back(band);
    // A row where the wall starts: crossing before it is free.
    if (band.zFrom > her.z) rows.push_back({band.zFrom, band.zFrom, 0, -1, 0});
  }
  for (const TrackThing* thing : ahead) {
    // A thing she already overlaps starts at her own z, so no arrival lies in the past.
    float z = std::max(thing->zNear - kHerHalfDepth, her.z);
    float arrival = now + (z - her.z) / speed;
    rows.push_back({z, thing->zFar + kHerHalfDepth, XAt(*thing, arrival), thing->halfWidth + kHerHalfWidth,
                    ValueOf(*thing, worn, followers)});
  }
  // The waypoints are already cleared, so Think keeps her where she is.
  if (rows.empty()) return;
  // Stable, as the order among rows at one z matters: two runs already in
  // order (the walls', the rest's) are merged by moving each row back past
  // the larger ones, without the buffer a library stable sort allocates.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const PlanRow moving = rows[i];
    std::size_t j = i;
    for (; j > 0 && moving.z < rows[j - 1].z; --j) rows[j] = rows[j - 1];
    rows[j] = moving;
  }

  // Backward over the rows: best value from row k on, standing at a cell.
  const std::size_t n = rows.size();
  // best[k][c] is the most that rows k and on can bring when she meets row k at cell c; next[k][c]
  // is the cell to be at for row k + 1. The extra row of zeros at the end stands for nothing left
  // to gain.
  std::vector<std::array<float, kCells>>& best = scratch.best;
  std::vector<std::array<int, kCells>>& next = scratch.next;
  best.resize(n + 1);
  next.resize(n);
  best[n].fill(0);
  RowMax& window = scratch.window;
  const float cellWidth = 2 * lane / static_cast<float>(kCells - 1);
  std::array<float, kCells> cellX{};
  for (int c = 0; c < kCells; ++c) cellX[static_cast<std::size_t>(c)] = CellX(c);
  // A negative lane would turn the cells round. Halving would then fail, so the touch test below
  // goes through them all.
  const bool ordered = std::is_sorted(cellX.begin(), cellX.end());
  std::vector<const PlanBand*>& across = scratch.across;
  // The walls between two z, found once for all cells.
  auto wallsBetween = [&](float zFrom, float zTo) {
    across.clear();
    for (const PlanBand& wall : walls) {
      // Walls that merely meet an end of the stretch do not count. That is why a row is placed
      // where each wall starts: the stretch before it stays open.
      if (wall.zTo <= zFrom || wall.zFrom >= zTo) continue;
      across.push_back(&wall);
    }
  };
  auto clip = [&](int cell, int& lo, int& hi) {
    // Narrows the range so that she stays on her side of each wall. With cells 0.25 apart, lane 4
    // and a left edge at 1.1, 5.1 / 0.25 = 20.4, so cell 20 at x = 1.0 is the last one allowed.
    // The inner max and min keep her own cell in the range.
    float x = cellX[static_cast<std::size_t>(cell)];
    for (const PlanBand* wall : across) {
      if (x < wall->left) {
        hi = std::min(hi, std::max(cell, static_cast<int>(std::floor((wall->left + lane) / cellWidth))));
      } else if (x > wall->right) {
        lo = std::max(lo, std::min(cell, static_cast<int>(std::ceil((wall->right + lane) / cellWidth))));
      } else if (x < (wall->left + wall->right) / 2) {
        // Already inside the wall's band, she may only move out through the nearer edge, or stay.
        hi = std::min(hi, cell);
      } else {
        lo = std::max(lo, cell);
      }
    }
  };
  for (std::size_t k = n; k-- > 0;) {
    const PlanRow& row = rows[k];
    const bool last = k + 1 == n;
    // Sideways moves are counted from where she is clear of this row to where the next begins.
    // Rows that overlap leave no distance, and she goes straight on.
    float dz = !last ? std::max(0.0f, rows[k + 1].z - row.zOut) : 0;
    // At speed 6, a gap of 3 lasts half a second, enough for 6 units sideways, or 24 cells of
    // 0.25. The fraction is cut off, so the plan does not ask for more than she can do.
    int reach = static_cast<int>(dz / speed * kMaxSideSpeed / cellWidth);
    // Where each cell goes on to. With no reach every cell goes straight
    // on: walls only narrow a range towards its own cell.
    std::array<int, kCells>& to = next[k];
    const bool straight = last || reach <= 0;
    if (straight) {
      for (int c = 0; c < kCells; ++c) to[static_cast<std::size_t>(c)] = c;
    } else if (wallsBetween(row.zOut, rows[k + 1].z); across.empty()) {
      // No wall between: every cell's choice is a plain window around it.
      RowMax::BestWithin(best[k + 1], reach, to);
    } else {
      // Building the lookup pays off only for wide ranges; the narrow ones are scanned directly.
      if (reach > kScanReach) window.Build(best[k + 1]);
      for (int c = 0; c < kCells; ++c) {
        int lo = std::max(0, c - reach);
        int hi = std::min(kCells - 1, c + reach);
        clip(c, lo, hi);
        to[static_cast<std::size_t>(c)] = reach > kScanReach ? window.Best(lo, hi) : RowMax::LeftmostBest(best[k + 1], lo, hi);
      }
    }
    std::array<float, kCells>& here = best[k];
    const std::array<float, kCells>& after = best[k + 1];
    if (last) {
      here.fill(0.0f);
    } else if (straight) {
      here = after;
    } else {
      // Reads through the chosen cells, so it needs next[k] complete and best[k + 1] final, which
      // the backward order gives.
      for (std::size_t c = 0; c < here.size(); ++c) here[c] = after[static_cast<std::size_t>(to[c])];
    }
    // The cells that touch it: where her distance from it, as worked out
    // cell by cell, is within its reach. With the cells in order across the
    // track that distance only grows along the row, so they are one run of
    // cells, found by halving.
    if (row.reach >= 0) {
      // Rows that merely mark a wall's start have a reach of -1 and do not come here.
      auto gap = [&](int c) { return cellX[static_cast<std::size_t>(c)] - row.x; };
      int from = 0;
      int past = kCells;
      if (ordered) {
        // For a row at x = 1 with reach 1 this is the run of cells from x = 0 up to and including
        // x = 2.
        from = FirstCell([&](int c) { return gap(c) >= -row.reach; });
        past = FirstCell([&](int c) { return gap(c) > row.reach; });
      }
      for (int c = from; c < past; ++c) {
        // Added on top of what follows, so things that one path touches in turn sum up. The
        // distance test does the real work when the cells are not in order.
        if (std::abs(gap(c)) <= row.reach) here[static_cast<std::size_t>(c)] = row.value + here[static_cast<std::size_t>(c)];
      }
    }
  }
  // From where she stands to the first row.
  float herX = heroine.GetNode().LocalPosition().x;
  // Rounded to the nearest cell: at x = 0.3 with lane 4 and cells 0.25 apart, 17.2 gives cell 17.
  // The clamp covers her standing outside the lane.
  int herCell = std::clamp(static_cast<int>(std::lround((herX + lane) / cellWidth)), 0, kCells - 1);
  // Never negative, as no row starts before her own z.
  int reach = static_cast<int>((rows[0].z - her.z) / speed * kMaxSideSpeed / cellWidth);
  int lo = std::max(0, herCell - reach);
  int hi = std::min(kCells - 1, herCell + reach);
  wallsBetween(her.z, rows[0].z);
  clip(herCell, lo, hi);
  int cell = RowMax::LeftmostBest(best[0], lo, hi);
  // Prefer staying put among equals: no needless swerves.
  if (best[0][static_cast<std::size_t>(herCell)] >= best[0][static_cast<std::size_t>(cell)] && herCell >= lo &&
      herCell <= hi) {
    cell = herCell;
  }
  for (std::size_t k = 0; k < n; ++k) {
    // She holds this cell until she is clear of the row, and only then heads for the next one.
    waypoints.emplace_back(rows[k].zOut, CellX(cell));
    cell = next[k][static_cast<std::size_t>(cell)];
  }
}

// --- the finger ------------------------------------------------------------------

void AutoplayBot::Think(Platform::Engine& engine, CharacterMovement& heroine, std::vector<FingerEvent>& out) {
  // Returns without lifting, so a finger still down when she stops playing needs a call to Lift.
  if (policy == AutoplayPolicy::Idle || !heroine.isPlaying) return;
  const float frameTime = engine.GetTime().deltaTime;
  const float herX = heroine.GetNode().LocalPosition().x;
  const float herZ = heroine.GetNode().Position().z;
  if (const CharacterDataSO* data = heroine.dataSO.Get()) lane = data->laneLimit;

  // The press takes a frame of its own: steering starts with the next call, once the scale is
  // known.
  if (!fingerDown) {
    Platform::Vec2 screen = Platform::UiSystem::Of(engine).ScreenSize();
    if (screen.x > 0 && screen.y > 0) {
      screenWidth = screen.x;
      screenHeight = screen.y;
    }
    Platform::Camera* camera = heroine.dummmyCam.Get();
    if (camera == nullptr) return;
    float depth = camera->GetNode().Position().z;
    float y = screenHeight * 0.3f;
    float a = -Platform::CameraProjection::ScreenToWorldPoint(*camera, {0, y, depth}).x;
    float b = -Platform::CameraProjection::ScreenToWorldPoint(*camera, {100, y, depth}).x;
    // Without a usable scale no finger goes down, and the next frame tries again.
    if (std::abs(b - a) < 1e-6f) return;
    // Two points 100 pixels apart give the world distance a drag covers. If that is 2 units at
    // steer speed 3, she moves 6 units, so one unit takes about 16.7 pixels.
    pixelsPerUnit = 100 / ((b - a) * steerSpeed);
    fingerX = screenWidth / 2;
    fingerDown = true;
    out.push_back({FingerEvent::Phase::Began, fingerX, screenHeight * 0.3f});
    return;
  }

  if (policy == AutoplayPolicy::Random) {
    float now = engine.GetTime().time;
    // Each random target holds for 0.4 to 1.2 seconds, so she drifts across the lane and does not
    // jitter every frame.
    if (now >= wanderUntil) {
      std::uniform_real_distribution<float> where(-lane, lane);
      std::uniform_real_distribution<float> hold(0.4f, 1.2f);
      targetX = where(random);
      wanderUntil = now + hold(random);
    }
  } else {
    CharacterInventory* inventory = heroine.inventory.Get();
    std::size_t worn = 0;
    int good = 0;
    if (inventory != nullptr) {
      for (const CollectibleData& item : inventory->collectibleList) {
        // Folds type, ID and goodness of each worn piece into one number, in list order, to notice
        // a change without keeping a copy of the list.
        worn = worn * 31 + static_cast<std::size_t>(static_cast<int>(item.Type) * 16 + item.ID * 2 + (item.IsGood ? 1 : 0));
        good += item.IsGood ? 1 : 0;
      }
    }
    int followers = static_cast<int>(heroine.guyCollectList.size());
    // The countdown comes first in the condition, so it runs every frame. A plan lasts at most
    // kReplanFrames frames, and less when her clothes or followers change, since those change what
    // things are worth.
    if (--framesToPlan <= 0 || worn != lastWorn || good != lastGood || followers != lastFollowers) {
      lastWorn = worn;
      lastGood = good;
      lastFollowers = followers;
      framesToPlan = kReplanFrames;
      Plan(engine, heroine);
    }
    while (!waypoints.empty() && waypoints.front().first < herZ) waypoints.erase(waypoints.begin());
    // With no waypoint left the target is her own x, which makes the step zero and sends no event.
    targetX = waypoints.empty() ? herX : waypoints.front().second;
  }
  SteerTo(targetX, herX, frameTime, out);
}

void AutoplayBot::SteerTo(float target, float herX, float frameTime, std::vector<FingerEvent>& out) {
  // Limits a frame to kMaxSideSpeed, the speed the plan counts on: at 60 frames a second that is
  // 0.2 units. Moving further would only make her overshoot the planned pace.
  float step = std::clamp(target - herX, -kMaxSideSpeed * frameTime, kMaxSideSpeed * frameTime);
  // Tiny steps are dropped, so the finger rests once she is close enough.
  if (std::abs(step) < 0.01f) return;
  float x = fingerX + step * pixelsPerUnit;
  if (x < 8 || x > screenWidth - 8) {
    // Out of room on the glass: lift, and press again in the middle.
    Lift(out);
    // This frame's step is given up; with the finger marked as up, the next Think presses again
    // and measures the scale afresh.
    return;
  }
  fingerX = x;
  out.push_back({FingerEvent::Phase::Moved, fingerX, screenHeight * 0.3f});
}

void AutoplayBot::Lift(std::vector<FingerEvent>& out) {
  // Makes a repeated call harmless: one press gets one Ended event, at the finger's last place.
  if (!fingerDown) return;
  fingerDown = false;
  out.push_back({FingerEvent::Phase::Ended, fingerX, screenHeight * 0.3f});
}

}  // namespace GlamDash
