/*
 * Runs walking agents over a baked navmesh that box obstacles can change at run time. Public calls
 * mostly edit the agent records in State or queue tile changes, and update() then does the work in
 * a fixed order: rebuild tiles, let the crowd plan corridors and corners, steer. Steering reads
 * the crowd's corners, picks velocities, moves each corridor and copies the result back to both
 * the crowd agent and the record, which is what position() and velocity() report. A record
 * outlives its place in the crowd, so a disabled agent keeps its id and position.
 */
#include "platform/navigation/nav_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_steering.h"

namespace sw {

namespace {

// Closer than this to the end of its path an agent is snapped onto it and stands still.
constexpr float kArrivalTolerance = 0.05f;
// Destinations are given at the agent's height: search far above and below, a few units sideways.
constexpr float kDestinationSearchHalfExtents[3] = {4.0f, 10.0f, 4.0f};
// Agents within this many of their radii are considered for avoidance.
constexpr float kNeighbourRangeInRadii = 8.0f;
// Node pool of the query's path search; a search that uses it up ends with a partial path.
constexpr int kQueryNodes = 2048;
// Each tile cache update rebuilds one tile; this bounds the rebuild work of one frame.
constexpr int kMaxTileRebuildsPerUpdate = 256;

struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

Vec3 toVec3(const float* p) { return {p[0], p[1], p[2]}; }
Vec3 flat(Vec3 v) {
  v.y = 0.0f;
  return v;
}
float horizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(flat(b - a)); }

// The comparisons are written so that NaN fails them and is reported like a value out of range.
bool validParams(const NavAgentParams& p) {
  if (p.radius > 0.0f && p.height > 0.0f && p.speed >= 0.0f && p.acceleration > 0.0f && p.stoppingDistance >= 0.0f)
    return true;
  log::error(
      "navigation: agent params need radius > 0, height > 0, speed >= 0, acceleration > 0 and "
      "stoppingDistance >= 0; got radius " +
      std::to_string(p.radius) + ", height " + std::to_string(p.height) + ", speed " + std::to_string(p.speed) +
      ", acceleration " + std::to_string(p.acceleration) + ", stoppingDistance " + std::to_string(p.stoppingDistance));
  return false;
}

// The crowd only plans: no acceleration and no neighbours, so it never moves or pushes an agent.
dtCrowdAgentParams crowdParams(const NavAgentParams& p) {
  // Zero-initialised, so separation and the other crowd settings not named below stay off.
  dtCrowdAgentParams c{};
  c.radius = p.radius;
  c.height = p.height;
  c.maxAcceleration = 0.0f;
  c.maxSpeed = p.speed;
  c.collisionQueryRange = 0.0f;
  // For a radius of 0.5 the corridor is shortened by looking up to 15 units ahead.
  c.pathOptimizationRange = p.radius * 30.0f;
  c.updateFlags = DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  return c;
}

struct Agent {
  NavAgentParams params;
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  bool enabled = true;
  bool stopped = false;
  bool arrived = false;
  std::optional<Vec3> destination;
  // Slot in the crowd, or -1 while the agent is disabled or was left out of a full crowd.
  int crowdIndex = -1;
  dtLocalBoundary walls;  // nearby navmesh edges, for avoidance
};

// One active agent during a steering step.
struct Mover {
  Agent* agent = nullptr;
  dtCrowdAgent* crowdAgent = nullptr;
  // Position before the step. Neighbours are judged by it, so the result does not depend on who is
  // handled first.
  Vec3 start{0.0f};
  Vec3 desired{0.0f};
  Vec3 velocity{0.0f};
  bool arriving = false;
};

}  // namespace

struct NavWorld::State {
  NavBakeSettings settings;
  // Declared before query and crowd, which point into its navmesh, so that it is destroyed after
  // them.
  std::unique_ptr<NavMeshBake> bake;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  PriorityAvoidance avoidance;
  // A map keeps its elements in place, so the Agent pointers held by movers stay good through a
  // step.
  std::map<NavAgentId, Agent> agents;
  // Starts at 1 because 0 is kInvalidNavId.
  NavAgentId nextAgentId = 1;
  bool tilesDirty = false;
  // Scratch lists of one steering step, kept as members so that their memory is reused.
  std::vector<Mover> movers;
  std::vector<SteeringNeighbour> neighbours;
  std::vector<Vec3> pushes;

  // Crowd agents use filter 0 as well, so planning and the direct queries here agree on what is
  // walkable.
  const dtQueryFilter* filter() const { return crowd->getFilter(0); }

  Agent* find(NavAgentId id) {
    auto it = agents.find(id);
    if (it != agents.end()) return &it->second;
    log::error("navigation: unknown agent id " + std::to_string(id));
    return nullptr;
  }
  const Agent* find(NavAgentId id) const { return const_cast<State*>(this)->find(id); }

  // Detour's getter is not const, hence the cast; nothing is changed through it.
  const dtCrowdAgent* crowdAgent(const Agent& a) const {
    return a.crowdIndex >= 0 ? const_cast<dtCrowd&>(*crowd).getAgent(a.crowdIndex) : nullptr;
  }

  std::optional<std::pair<dtPolyRef, Vec3>> nearestPoly(const Vec3& point) const {
    dtPolyRef ref = 0;
    Vec3 nearest(0.0f);
    query->findNearestPoly(&point.x, kDestinationSearchHalfExtents, filter(), &ref, &nearest.x);
    // A zero ref is Detour's sign that no polygon lies within the search box.
    if (!ref) return std::nullopt;
    return std::make_pair(ref, nearest);
  }

  // Needs a destination and a crowd slot. The polygon is searched for again on each request,
  // because a ref found earlier may have died in a tile rebuild. Success means the request was
  // accepted; the path itself comes from later crowd updates.
  bool requestDestination(Agent& a) {
    const auto target = nearestPoly(*a.destination);
    if (!target) return false;
    return crowd->requestMoveTarget(a.crowdIndex, target->first, &target->second.x);
  }

  void activate(Agent& a) {
    const dtCrowdAgentParams params = crowdParams(a.params);
    a.crowdIndex = crowd->addAgent(&a.position.x, &params);
    if (a.crowdIndex < 0) {
      log::error("navigation: the crowd is full (" + std::to_string(settings.maxAgents) + " agents); agent left out");
      return;
    }
    // The crowd moves a new agent onto the navmesh near the given point, so the real position is
    // read back.
    a.position = toVec3(crowd->getAgent(a.crowdIndex)->npos);
    a.velocity = Vec3(0.0f);
    // Forces refreshWalls to collect the edges anew at the new place.
    a.walls.reset();
    // Picks up a destination kept through a warp or set while the agent was outside the crowd.
    if (a.destination && !a.arrived) requestDestination(a);
  }

  void deactivate(Agent& a) {
    if (a.crowdIndex < 0) return;
    // Must be read before removeAgent gives up the slot. Later activation starts from this
    // position.
    a.position = toVec3(crowd->getAgent(a.crowdIndex)->npos);
    crowd->removeAgent(a.crowdIndex);
    a.crowdIndex = -1;
    a.velocity = Vec3(0.0f);
  }

  // Tiles rebuilt for obstacles get new poly refs; a corridor holding an old ref crosses a changed tile.
  void rebuildChangedTiles(float dt) {
    if (!tilesDirty) return;
    bool upToDate = false;
    for (int i = 0; i < kMaxTileRebuildsPerUpdate && !upToDate; ++i) {
      if (dtStatusFailed(bake->tileCache->update(dt, bake->navMesh.get(), &upToDate))) {
        log::error("navigation: rebuilding tiles for obstacles failed");
        break;
      }
    }
    // If the 256 rebuilds were not enough the flag stays set and the next update carries on.
    tilesDirty = !upToDate;
    for (auto& [id, a] : agents) {
      const dtCrowdAgent* ca = crowdAgent(a);
      // An arrived agent has no corridor to follow, though its destination is still stored.
      if (!ca || !a.destination || a.arrived) continue;
      const dtPolyRef* path = ca->corridor.getPath();
      const bool crossesChangedTile = std::any_of(path, path + ca->corridor.getPathCount(),
                                                  [&](dtPolyRef ref) { return !bake->navMesh->isValidPolyRef(ref); });
      if (crossesChangedTile) requestDestination(a);
    }
  }

  // A path request still in progress counts, so an agent can set off along the provisional
  // corridor before the full path is known.
  static bool following(const dtCrowdAgent& ca) {
    return ca.targetState != DT_CROWDAGENT_TARGET_NONE && ca.targetState != DT_CROWDAGENT_TARGET_FAILED &&
           ca.targetState != DT_CROWDAGENT_TARGET_VELOCITY && ca.ncorners > 0;
  }

  // Only a finished path request tells where the path really ends.
  static bool endInSight(const dtCrowdAgent& ca) {
    // The crowd keeps just the next few corners. Unless the last one carries the end flag, the
    // distance left is unknown and the agent walks at full speed.
    return ca.targetState == DT_CROWDAGENT_TARGET_VALID && ca.ncorners > 0 &&
           (ca.cornerFlags[ca.ncorners - 1] & DT_STRAIGHTPATH_END);
  }

  // Height is ignored: from (0, 0, 0) through corners (3, 0, 0) and (3, 5, 4) the length is 3 + 4
  // = 7.
  static float distanceAlongCorners(const Vec3& from, const dtCrowdAgent& ca) {
    float length = 0.0f;
    Vec3 previous = from;
    for (int i = 0; i < ca.ncorners; ++i) {
      const Vec3 corner = toVec3(&ca.cornerVerts[i * 3]);
      length += horizontalDistance(previous, corner);
      previous = corner;
    }
    return length;
  }

  // The tolerance is the lower bound: a stoppingDistance of 0 gives 0.05, and 2 stays 2.
  float stopDistance(const Agent& a) const { return std::max(a.params.stoppingDistance, kArrivalTolerance); }

  void planDesiredVelocity(Mover& m, float dt) const {
    const Agent& a = *m.agent;
    const dtCrowdAgent& ca = *m.crowdAgent;
    m.desired = Vec3(0.0f);
    if (a.stopped || a.arrived || !following(ca)) return;
    float speed = a.params.speed;
    if (endInSight(ca)) {
      const float left = distanceAlongCorners(m.start, ca);
      if (left <= stopDistance(a)) {
        // Only marked here; arrive() runs at the end of the step, after overlaps are resolved.
        m.arriving = true;
        return;
      }
      // The rest is positive after the test above. With stoppingDistance 2, acceleration 8 and 2.5
      // left, 0.5 remains and the braking limit is sqrt(8), about 2.83.
      speed = arrivalSpeed(speed, a.params.acceleration, left - a.params.stoppingDistance, dt);
    }
    const Vec3 toCorner = flat(toVec3(ca.cornerVerts) - m.start);
    const float length = glm::length(toCorner);
    // On top of the corner there is no direction to take; the test avoids a division by zero and
    // leaves the desired velocity at zero.
    if (length > 0.0f) m.desired = toCorner / length * speed;
  }

  void gatherNeighbours(const Mover& m) {
    neighbours.clear();
    const float range = m.agent->params.radius * kNeighbourRangeInRadii;
    for (const Mover& other : movers) {
      if (&other == &m) continue;
      const NavAgentParams& p = other.agent->params;
      // Skips agents on another floor: with both heights 2, a difference of 2 or more is out of
      // reach.
      if (std::fabs(other.start.y - m.start.y) >= (p.height + m.agent->params.height) * 0.5f) continue;
      // With both radii 0.5, centres up to 4 + 0.5 = 4.5 apart count.
      if (horizontalDistance(m.start, other.start) > range + p.radius) continue;
      neighbours.push_back({other.start, other.agent->velocity, other.desired, p.radius, p.priority});
    }
    // Nearest first, since the avoidance takes a limited number of circles and drops the rest.
    std::sort(neighbours.begin(), neighbours.end(), [&](const SteeringNeighbour& x, const SteeringNeighbour& y) {
      return horizontalDistance(m.start, x.position) < horizontalDistance(m.start, y.position);
    });
  }

  // Collecting edges is costly, so they are kept until the agent has moved a quarter of the range
  // or one of their polygons has gone. At radius 0.5 the range is 4 and the refresh comes after
  // more than 1 unit.
  void refreshWalls(Mover& m) {
    Agent& a = *m.agent;
    const float range = a.params.radius * kNeighbourRangeInRadii;
    const float movedEnough = range * 0.25f;
    if (dtVdist2DSqr(&m.start.x, a.walls.getCenter()) > movedEnough * movedEnough ||
        !a.walls.isValid(query.get(), filter()))
      a.walls.update(m.crowdAgent->corridor.getFirstPoly(), &m.start.x, range, query.get(), filter());
  }

  void chooseVelocity(Mover& m, float dt) {
    Agent& a = *m.agent;
    // These agents halt at once, without the acceleration limit applied below.
    if (a.stopped || a.arrived || m.arriving) {
      m.velocity = Vec3(0.0f);
      return;
    }
    gatherNeighbours(m);
    Vec3 chosen = m.desired;
    if (!neighbours.empty() && glm::length(m.desired) > 0.0f) {
      refreshWalls(m);
      chosen = avoidance.chooseVelocity(m.start, a.params.radius, a.params.priority, a.velocity, m.desired, neighbours,
                                        a.walls);
    }
    // The limit also covers braking and dodging: acceleration 8 and dt 0.05 allow a change of 0.4
    // per step.
    m.velocity = flat(moveTowards(a.velocity, flat(chosen), a.params.acceleration * dt));
  }

  // Slides along the navmesh surface and stops at its edges, so the target may not be reached. It
  // changes the corridor alone; steer() copies the position to npos afterwards.
  void moveTo(Mover& m, const Vec3& target) { m.crowdAgent->corridor.movePosition(&target.x, query.get(), filter()); }

  // An agent is pushed out of overlaps by equal (half each) and higher (all of it) priority agents only.
  void resolveOverlaps() {
    // Pushes are summed from unmoved positions and applied in a second loop, so that the order of
    // agents does not matter. Stopped and arrived agents are in movers too and can be pushed.
    pushes.assign(movers.size(), Vec3(0.0f));
    for (size_t i = 0; i < movers.size(); ++i) {
      const Agent& a = *movers[i].agent;
      const Vec3 position = toVec3(movers[i].crowdAgent->corridor.getPos());
      for (size_t j = 0; j < movers.size(); ++j) {
        const Agent& b = *movers[j].agent;
        if (i == j || b.params.priority < a.params.priority) continue;
        const Vec3 away = flat(position - toVec3(movers[j].crowdAgent->corridor.getPos()));
        if (std::fabs(position.y - movers[j].crowdAgent->corridor.getPos()[1]) >=
            (a.params.height + b.params.height) * 0.5f)
          continue;
        const float distance = glm::length(away);
        const float overlap = a.params.radius + b.params.radius - distance;
        if (overlap <= 0.0f) continue;
        // Agents on the same spot separate sideways, in opposite directions.
        const Vec3 direction = distance > 1e-4f ? away / distance : Vec3(i < j ? 1.0f : -1.0f, 0.0f, 0.0f);
        // Radii of 0.5 at distance 0.8 overlap by 0.2: equals move 0.1 each, otherwise the lower
        // priority moves the full 0.2.
        const float share = b.params.priority == a.params.priority ? 0.5f : 1.0f;
        pushes[i] += direction * overlap * share;
      }
    }
    for (size_t i = 0; i < movers.size(); ++i) {
      // The move stays on the navmesh, so beside a wall some overlap can remain for later steps.
      if (pushes[i] != Vec3(0.0f)) moveTo(movers[i], toVec3(movers[i].crowdAgent->corridor.getPos()) + pushes[i]);
    }
  }

  // Callers have checked endInSight, so there is at least one corner and the last is the end of
  // the path.
  void arrive(Mover& m) {
    Agent& a = *m.agent;
    const dtCrowdAgent& ca = *m.crowdAgent;
    // With a larger stoppingDistance the agent stays where it is instead of being snapped onto the
    // end.
    if (a.params.stoppingDistance <= kArrivalTolerance) moveTo(m, toVec3(&ca.cornerVerts[(ca.ncorners - 1) * 3]));
    m.velocity = Vec3(0.0f);
    a.arrived = true;
    // Ends the crowd's path following. The destination stays stored, and the arrived flag keeps it
    // from being requested again.
    crowd->resetMoveTarget(a.crowdIndex);
  }

  // Catches an arrival made by this step's move, which planning could not see yet. It requires a
  // single corner, because with more the straight distance could be shorter than the walk. The
  // extra 0.001 absorbs rounding when braking ends exactly at the stopping distance.
  bool reachedEnd(const Mover& m) const {
    const dtCrowdAgent& ca = *m.crowdAgent;
    if (!endInSight(ca) || ca.ncorners != 1) return false;
    const Vec3 position = toVec3(ca.corridor.getPos());
    return horizontalDistance(position, toVec3(ca.cornerVerts)) <= stopDistance(*m.agent) + 1e-3f;
  }

  // The separate loops matter: avoidance reads the desired velocities of the others, so planning
  // must be finished for the whole list first, and overlaps are measured after everyone has moved.
  void steer(float dt) {
    movers.clear();
    for (auto& [id, a] : agents) {
      if (a.crowdIndex < 0) continue;
      dtCrowdAgent* ca = crowd->getEditableAgent(a.crowdIndex);
      // Agents the crowd could not place on the navmesh are not in the walking state and are left
      // where they are.
      if (!ca->active || ca->state != DT_CROWDAGENT_STATE_WALKING) continue;
      // The crowd may have relocated the agent when the navmesh under it changed.
      a.position = toVec3(ca->npos);
      movers.push_back({&a, ca, a.position});
    }
    for (Mover& m : movers) planDesiredVelocity(m, dt);
    for (Mover& m : movers) chooseVelocity(m, dt);
    for (Mover& m : movers) {
      if (m.velocity != Vec3(0.0f)) moveTo(m, m.start + m.velocity * dt);
    }
    resolveOverlaps();
    for (Mover& m : movers) {
      if (m.arriving || (!m.agent->arrived && reachedEnd(m))) arrive(m);
      // The next crowd update moves the corridor to npos, so a stale npos would undo this step.
      dtVcopy(m.crowdAgent->npos, m.crowdAgent->corridor.getPos());
      m.agent->position = toVec3(m.crowdAgent->npos);
      // This is the chosen velocity; shortening by navmesh edges and overlap pushes is not
      // reflected in it.
      m.agent->velocity = m.velocity;
    }
  }
};

NavWorld::NavWorld(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because unique_ptr needs the complete State to destroy it.
NavWorld::~NavWorld() = default;

std::unique_ptr<NavWorld> NavWorld::bake(const NavBakeSettings& settings, const NavBakeInput& input,
                                         const NavBakeCache* cache) {
  // Each stage needs the one before: the query and the crowd are initialised on the baked navmesh.
  // A failure returns null and the partly built state frees itself.
  auto state = std::make_unique<State>();
  state->settings = settings;
  state->bake = bakeNavMesh(settings, input, cache);
  if (!state->bake) return nullptr;
  state->query.reset(dtAllocNavMeshQuery());
  if (!state->query || dtStatusFailed(state->query->init(state->bake->navMesh.get(), kQueryNodes))) {
    log::error("navigation: could not initialise the navmesh query");
    return nullptr;
  }
  state->crowd.reset(dtAllocCrowd());
  // Detour takes the largest expected agent radius here and derives its search box for placing
  // agents from it.
  if (!state->crowd ||
      !state->crowd->init(settings.maxAgents, settings.agentRadius * 2.0f, state->bake->navMesh.get())) {
    log::error("navigation: could not initialise the crowd");
    return nullptr;
  }
  // Limits planning and the queries that use filter() to polygons carrying the walk flag.
  state->crowd->getEditableFilter(0)->setIncludeFlags(kNavWalkFlag);
  // The constructor is private, out of reach of make_unique.
  return std::unique_ptr<NavWorld>(new NavWorld(std::move(state)));
}

NavObstacleId NavWorld::addBoxObstacle(const Vec3& centre, const Vec3& halfExtents, float yawDegrees) {
  // Negated as a whole so that NaN is refused too.
  if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)) {
    log::error("navigation: obstacle half extents must be > 0, got (" + std::to_string(halfExtents.x) + ", " +
               std::to_string(halfExtents.y) + ", " + std::to_string(halfExtents.z) + ")");
    return kInvalidNavId;
  }
  // The tile cache carves exactly the box; grow it so agent centres stay a radius away, and reach a step
  // below it.
  const NavBakeSettings& s = state_->settings;
  // Half extents (1, 1, 1) with agentRadius 0.5 and maxClimb 0.4 grow to (1.5, 1.4, 1.5).
  const Vec3 grown = halfExtents + Vec3(s.agentRadius, s.maxClimb, s.agentRadius);
  dtObstacleRef ref = 0;
  const dtStatus status = state_->bake->tileCache->addBoxObstacle(&centre.x, &grown.x, glm::radians(yawDegrees), &ref);
  if (dtStatusFailed(status)) {
    log::error(dtStatusDetail(status, DT_OUT_OF_MEMORY)
                   ? "navigation: obstacle limit reached (" + std::to_string(s.maxObstacles) + ")"
                   : std::string("navigation: too many obstacle changes queued before the next update"));
    return kInvalidNavId;
  }
  // The tile cache has merely queued the change; this flag makes the next update carry it out.
  state_->tilesDirty = true;
  return ref;
}

bool NavWorld::removeObstacle(NavObstacleId id) {
  const dtTileCacheObstacle* obstacle = state_->bake->tileCache->getObstacleByRef(id);
  // The lookup rejects ids whose slot has been reused. An obstacle in the removing state is on its
  // way out and counts as unknown.
  if (!obstacle || obstacle->state == DT_OBSTACLE_EMPTY || obstacle->state == DT_OBSTACLE_REMOVING) {
    log::error("navigation: unknown obstacle id " + std::to_string(id));
    return false;
  }
  if (dtStatusFailed(state_->bake->tileCache->removeObstacle(id))) {
    log::error("navigation: too many obstacle changes queued before the next update");
    return false;
  }
  state_->tilesDirty = true;
  return true;
}

NavAgentId NavWorld::addAgent(const Vec3& position, const NavAgentParams& params) {
  if (!validParams(params)) return kInvalidNavId;
  // Taken after validation, so refused parameters use up no id. If the crowd is full the id is
  // still valid, but its agent does not walk.
  const NavAgentId id = state_->nextAgentId++;
  Agent& a = state_->agents[id];
  a.params = params;
  a.position = position;
  state_->activate(a);
  return id;
}

void NavWorld::removeAgent(NavAgentId id) {
  if (Agent* a = state_->find(id)) {
    // Frees the crowd slot first, since the index to it is lost with the record.
    state_->deactivate(*a);
    state_->agents.erase(id);
  }
}

NavAgentParams NavWorld::agentParams(NavAgentId id) const {
  const Agent* a = state_->find(id);
  return a ? a->params : NavAgentParams{};
}

void NavWorld::setAgentParams(NavAgentId id, const NavAgentParams& params) {
  Agent* a = state_->find(id);
  // Invalid parameters leave the previous ones in force.
  if (!a || !validParams(params)) return;
  a->params = params;
  // Outside the crowd storing them is enough, because activate() hands them over on entry.
  if (a->crowdIndex >= 0) {
    const dtCrowdAgentParams crowdParameters = crowdParams(params);
    state_->crowd->updateAgentParameters(a->crowdIndex, &crowdParameters);
  }
}

void NavWorld::setEnabled(NavAgentId id, bool enabled) {
  Agent* a = state_->find(id);
  // Setting the current value again does nothing, so it cannot clear a destination or a stop.
  if (!a || a->enabled == enabled) return;
  a->enabled = enabled;
  if (enabled) {
    a->stopped = false;
    state_->activate(*a);
  } else {
    state_->deactivate(*a);
    a->destination.reset();
    a->arrived = false;
  }
}

bool NavWorld::enabled(NavAgentId id) const {
  const Agent* a = state_->find(id);
  return a && a->enabled;
}

void NavWorld::setStopped(NavAgentId id, bool stopped) {
  if (Agent* a = state_->find(id)) {
    a->stopped = stopped;
    // velocity() reads zero right away, and after a release the agent accelerates from rest.
    if (stopped) a->velocity = Vec3(0.0f);
  }
}

bool NavWorld::stopped(NavAgentId id) const {
  const Agent* a = state_->find(id);
  return a && a->stopped;
}

bool NavWorld::setDestination(NavAgentId id, const Vec3& destination) {
  Agent* a = state_->find(id);
  if (!a) return false;
  // Tested before anything is stored, so a refused point leaves the earlier destination in place.
  if (!state_->nearestPoly(destination)) {
    log::warning("navigation: no navmesh near destination (" + std::to_string(destination.x) + ", " +
                 std::to_string(destination.y) + ", " + std::to_string(destination.z) + ") for agent " +
                 std::to_string(id));
    return false;
  }
  // The point is stored as given, not snapped, so that it can be searched for again when tiles
  // change.
  a->destination = destination;
  a->arrived = false;
  // Outside the crowd the request waits for activate(), and the call still reports success.
  return a->crowdIndex < 0 || state_->requestDestination(*a);
}

Vec3 NavWorld::position(NavAgentId id) const {
  const Agent* a = state_->find(id);
  return a ? a->position : Vec3(0.0f);
}

Vec3 NavWorld::velocity(NavAgentId id) const {
  const Agent* a = state_->find(id);
  return a ? a->velocity : Vec3(0.0f);
}

void NavWorld::warp(NavAgentId id, const Vec3& position) {
  Agent* a = state_->find(id);
  if (!a) return;
  const bool active = a->crowdIndex >= 0;
  state_->deactivate(*a);
  // Must follow deactivate(), which overwrites the position with the crowd's.
  a->position = position;
  // Lets activate() request the kept destination again, even if the agent had arrived there.
  a->arrived = false;
  if (active) state_->activate(*a);
}

// Straightens the whole corridor instead of adding up the crowd's corners, which cover just the
// next stretch. The result runs to the corridor's target, with stoppingDistance not subtracted.
float NavWorld::remainingDistance(NavAgentId id) const {
  const Agent* a = state_->find(id);
  const dtCrowdAgent* ca = a ? state_->crowdAgent(*a) : nullptr;
  if (!ca || a->arrived || !a->destination || !State::following(*ca)) return 0.0f;
  const dtPathCorridor& corridor = ca->corridor;
  // Room for the start, the end and a turn at each border between polygons: a corridor of 5 gets 7
  // points.
  const int capacity = corridor.getPathCount() + 2;
  std::vector<float> points(static_cast<size_t>(capacity) * 3);
  int count = 0;
  state_->query->findStraightPath(corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                                  points.data(), nullptr, nullptr, &count, capacity);
  float length = 0.0f;
  for (int i = 1; i < count; ++i) length += horizontalDistance(toVec3(&points[(i - 1) * 3]), toVec3(&points[i * 3]));
  return length;
}

bool NavWorld::hasPath(NavAgentId id) const {
  const Agent* a = state_->find(id);
  const dtCrowdAgent* ca = a ? state_->crowdAgent(*a) : nullptr;
  // Arrival resets the crowd's target, so arrived agents are accepted separately. While a request
  // is in progress the answer is false.
  return ca && a->destination && (a->arrived || ca->targetState == DT_CROWDAGENT_TARGET_VALID);
}

std::optional<Vec3> NavWorld::nextCorner(const Vec3& from, const Vec3& to) const {
  const auto start = state_->nearestPoly(from);
  const auto end = state_->nearestPoly(to);
  if (!start || !end) return std::nullopt;
  // A longer path is cut off here, which still leaves its beginning to steer by.
  constexpr int kMaxPolys = 256;
  std::array<dtPolyRef, kMaxPolys> polys{};
  int polyCount = 0;
  if (dtStatusFailed(state_->query->findPath(start->first, end->first, &start->second.x, &end->second.x,
                                             state_->filter(), polys.data(), &polyCount, kMaxPolys)) ||
      polyCount == 0)
    return std::nullopt;
  // Up to three corners: the first may be the start itself, or too close to steer by.
  std::array<float, 9> corners{};
  int count = 0;
  state_->query->findStraightPath(&start->second.x, &end->second.x, polys.data(), polyCount, corners.data(), nullptr,
                                  nullptr, &count, 3);
  for (int i = 0; i < count; ++i) {
    const Vec3 corner = toVec3(&corners[static_cast<std::size_t>(i) * 3]);
    // Distances from the given point of 0, 0.1 and 5 yield the third corner. If none is beyond 0.3
    // the last one is returned.
    if (horizontalDistance(corner, from) > 0.3f || i == count - 1) return corner;
  }
  return std::nullopt;
}

// Stays true until a new destination, a warp or disabling clears it.
bool NavWorld::hasArrived(NavAgentId id) const {
  const Agent* a = state_->find(id);
  return a && a->arrived;
}

void NavWorld::update(float dt) {
  // Zero, negative and NaN steps are skipped entirely, so queued obstacle changes wait as well.
  if (!(dt > 0.0f)) return;
  // Tiles come first so that the crowd plans on the changed navmesh, and steering comes last
  // because it needs the crowd's fresh corners.
  state_->rebuildChangedTiles(dt);
  state_->crowd->update(dt, nullptr);
  state_->steer(dt);
}

}  // namespace sw
