/*
 * Turns ground triangles and obstacles into a single-tile Detour mesh, saves and reloads that tile
 * as raw bytes, and answers point and path queries on it. Bake runs the Recast steps in a fixed
 * order, each reading the result of earlier ones, and ends in FromTile; FromData checks stored
 * bytes, copies them and ends there too. FromTile takes ownership of the tile and sets up the
 * query and filter that SamplePosition and FindPath share. Failures while building or loading give
 * a null pointer and, when the caller passed a string, a reason.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "platform/nav/NavMeshImpl.h"

namespace platform {

namespace {

// Bake sets this bit on walkable polygons and the filter in FromTile asks for it, so a polygon
// with no flags is never entered.
constexpr unsigned short kWalkFlag = 1;

// Frees a Recast object on whichever return leaves Bake. Copying one would free the pointer twice,
// so each stays where it is made.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p = nullptr;
    ~Owned() {
        if (p) Free(p);
    }
};

// The Recast/Detour release every build compiles (third_party/recastnavigation) rasterises without
// a result and names no detail-edge flags; the flags are still in the data, two bits per edge, as
// the baker wrote them.
constexpr int DT_DETAIL_EDGE_BOUNDARY = 0x01;
// Edge 0 sits in the lowest two bits: flags of 0x11 give 1 for edge 0, 0 for edge 1 and 1 for edge
// 2.
inline int dtGetDetailTriEdgeFlags(unsigned char triFlags, int edgeIndex) {
    return (triFlags >> (edgeIndex * 2)) & 0x3;
}
bool Rasterize(rcContext* ctx, const float* verts, int nv, const int* tris, const unsigned char* areas,
               int nt, rcHeightfield& solid, int flagMergeThr) {
    rcRasterizeTriangles(ctx, verts, nv, tris, areas, nt, solid, flagMergeThr);
    return true;
}

// Returns false so that a check can report and leave in one statement; a null error just drops the
// text.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}

// The query points at the mesh, so it goes first. Either may be null when FromTile gave up
// halfway.
NavMesh::~NavMesh() {
    if (impl_->query) dtFreeNavMeshQuery(impl_->query);
    if (impl_->mesh) dtFreeNavMesh(impl_->mesh);
}

std::shared_ptr<NavMesh> NavMesh::Bake(const NavBuildInput& in, std::string* error) {
    const int nverts = static_cast<int>(in.vertices.size() / 3);
    const int ntris = static_cast<int>(in.indices.size() / 3);
    if (nverts == 0 || ntris == 0 || in.vertices.size() % 3 || in.indices.size() % 3) {
        Fail(error, "nav bake: no ground triangles");
        return nullptr;
    }
    for (int32_t i : in.indices) {
        if (i < 0 || i >= nverts) {
            Fail(error, "nav bake: triangle index " + std::to_string(i) + " out of range");
            return nullptr;
        }
    }
    // Infinite values are refused as well as NaN; either would spoil the bounds and the grid size
    // worked out from them.
    if (!std::all_of(in.vertices.begin(), in.vertices.end(), [](float v) { return std::isfinite(v); })) {
        Fail(error, "nav bake: vertex that is not a number");
        return nullptr;
    }
    const NavBuildSettings& s = in.settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so whole cells never make the agent
    // smaller or a better climber than asked. With cells 0.2 high, a height of 1.7 is 8.5 and
    // becomes 9, while a climb of 0.5 is 2.5 and becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells, not world units: separate regions under 64 cells are dropped, and
    // those under 400 are merged into a neighbour where possible. With cells of 0.5, 64 cells
    // cover 16 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(in.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    // The bounds so far cover the ground alone, so the top rises to the highest obstacle and then
    // by one agent height. Ground up to 2, an obstacle 4 high standing at 1 and an agent of 1.8
    // give 5, then 6.8.
    for (const NavObstacle& o : in.obstacles) cfg.bmax[1] = std::max(cfg.bmax[1], o.base.y + o.height);
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Caps the grid at 16,777,216 cells before anything is allocated for it. A square of 1000
    // units with cells of 0.25 has 4000 x 4000 and passes; 1100 units give 4400 x 4400 and are
    // refused.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long>(cfg.width) * cfg.height > 4096L * 4096L) {
        Fail(error, "nav bake: ground of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                        " cells is out of range");
        return nullptr;
    }

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> hf{rcAllocHeightfield()};
    if (!hf.p ||
        !rcCreateHeightfield(&ctx, *hf.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Fail(error, "nav bake: out of memory");
        return nullptr;
    }
    // Zero is Recast's unwalkable area. The marking below changes just the triangles within the
    // slope limit, so steeper ones stay unwalkable.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.vertices.data(), nverts, in.indices.data(),
                            ntris, areas.data());
    if (!Rasterize(&ctx, in.vertices.data(), nverts, in.indices.data(), areas.data(), ntris, *hf.p,
                   cfg.walkableClimb)) {
        Fail(error, "nav bake: rasterising failed");
        return nullptr;
    }
    // This filter makes low steps walkable again, while the next two take walkability away at
    // ledges and under low ceilings. They run after it so that it cannot undo their work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.p);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf{rcAllocCompactHeightfield()};
    if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p, *chf.p)) {
        Fail(error, "nav bake: compacting failed");
        return nullptr;
    }
    // Carve the obstacles before eroding, so the agent radius keeps agents clear of them too.
    for (const NavObstacle& o : in.obstacles) {
        if (o.kind == NavObstacle::Kind::Cylinder) {
            // The cylinder starts 1 below its base and is 1 taller, so its top stays put while
            // ground slightly under the base is carved too. A base at 3 with height 2 covers 2 to
            // 5.
            const float base[3] = {o.base.x, o.base.y - 1.f, o.base.z};
            rcMarkCylinderArea(&ctx, base, o.radius, o.height + 1.f, RC_NULL_AREA, *chf.p);
        } else {
            const float c = std::cos(o.yaw * 3.1415927f / 180.f), sn = std::sin(o.yaw * 3.1415927f / 180.f);
            float verts[12];
            // The corners go round the rectangle in order, because the marking call needs the
            // outline of a convex polygon. With half extents x 2 and z 1 and a yaw of 90, corner
            // (1, 1) lands at x + 1, z - 2 from the base.
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                const float lx = corners[k][0] * o.halfExtents.x, lz = corners[k][1] * o.halfExtents.z;
                // Yaw turns +z towards +x, like every heading in the game.
                verts[k * 3 + 0] = o.base.x + lx * c + lz * sn;
                verts[k * 3 + 1] = o.base.y;
                verts[k * 3 + 2] = o.base.z - lx * sn + lz * c;
            }
            // The vertical reach comes from these two heights, not from the y of the corners; it
            // starts 1 below the base as for cylinders.
            rcMarkConvexPolyArea(&ctx, verts, 4, o.base.y - 1.f, o.base.y + o.height, RC_NULL_AREA, *chf.p);
        }
    }
    // Eroding pulls the walkable border in by the agent's radius, so an agent's centre may go
    // right up to the mesh edge. The distance field must come after it and before the regions,
    // which are grown from it.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Fail(error, "nav bake: regions failed");
        return nullptr;
    }
    Owned<rcContourSet, rcFreeContourSet> cset{rcAllocContourSet()};
    if (!cset.p || !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
        Fail(error, "nav bake: contours failed");
        return nullptr;
    }
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh{rcAllocPolyMesh()};
    if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p)) {
        Fail(error, "nav bake: polygons failed");
        return nullptr;
    }
    // The detail mesh samples heights from the compact heightfield, so that has to live until this
    // step is done.
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh{rcAllocPolyMeshDetail()};
    if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *dmesh.p)) {
        Fail(error, "nav bake: detail mesh failed");
        return nullptr;
    }
    // Recast can succeed with no polygons at all, for example when the ground is too steep or
    // erosion leaves nothing.
    if (pmesh.p->npolys == 0) {
        Fail(error, "nav bake: nothing walkable");
        return nullptr;
    }
    // Detour stores vertex indices in 16 bits and keeps 0xffff as a special value.
    if (pmesh.p->nverts >= 0xffff) {
        Fail(error, "nav bake: too many vertices for one tile");
        return nullptr;
    }
    for (int i = 0; i < pmesh.p->npolys; ++i) {
        pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // These three are in world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Fail(error, "nav bake: mesh data failed");
        return nullptr;
    }
    // Detour allocated the tile data; FromTile owns it from here, whether it succeeds or fails.
    return FromTile(data, dataSize, error);
}

// The data must come from Detour's allocator. Once the mesh init succeeds the mesh frees it, so it
// is freed by hand only when that init fails; after a failed query init the destructor of nav
// releases everything.
std::shared_ptr<NavMesh> NavMesh::FromTile(unsigned char* data, int dataSize, std::string* error) {
    std::shared_ptr<NavMesh> nav(new NavMesh());
    nav->impl_->mesh = dtAllocNavMesh();
    if (!nav->impl_->mesh || dtStatusFailed(nav->impl_->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Fail(error, "nav mesh: init failed");
        return nullptr;
    }
    nav->impl_->query = dtAllocNavMeshQuery();
    // A search may open at most 4096 nodes; when they run out, Detour gives the best partial path
    // it has found.
    if (!nav->impl_->query || dtStatusFailed(nav->impl_->query->init(nav->impl_->mesh, 4096))) {
        Fail(error, "nav mesh: query init failed");
        return nullptr;
    }
    nav->impl_->filter.setIncludeFlags(kWalkFlag);
    nav->impl_->filter.setExcludeFlags(0);
    // Detour offers getTile publicly only on a const mesh, hence the cast. The mesh holds one
    // tile, at index 0.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(nav->impl_->mesh)->getTile(0);
    nav->polygonCount_ = tile && tile->header ? tile->header->polyCount : 0;
    return nav;
}

// Copies the tile's bytes in the machine's own layout, the form FromData takes back.
std::string NavMesh::Data() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(impl_->mesh)->getTile(0);
    if (!tile || !tile->data) return {};
    return std::string(reinterpret_cast<const char*>(tile->data), static_cast<size_t>(tile->dataSize));
}

namespace {

// Rounds up to a multiple of four: 5 becomes 8 and 8 stays 8.
int64_t Align4(int64_t x) { return (x + 3) & ~int64_t{3}; }

// Detour trusts a tile's counts and indices; stored bytes are checked first, so a damaged file
// is refused instead of read out of bounds.
bool WellFormedTile(std::string_view d, std::string* error) {
    // The lower limit makes the header copy below stay within the data; the upper one is 64 MiB.
    if (d.size() < sizeof(dtMeshHeader) || d.size() > (64u << 20))
        return Fail(error, "nav mesh: size out of range");
    dtMeshHeader h;
    std::memcpy(&h, d.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return Fail(error, "nav mesh: not a tile of this version");
    // The counts are widened to 64 bits and capped at 16,777,216, so the section sizes computed
    // from them cannot overflow.
    const int64_t counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                              h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int64_t c : counts)
        if (c < 0 || c > (1 << 24)) return Fail(error, "nav mesh: count out of range");
    // With no off-mesh connections the size sum below needs no term for them. One detail mesh per
    // polygon lets the later loop use the same index for both.
    if (h.offMeshConCount != 0 || h.polyCount == 0 || h.detailMeshCount != h.polyCount)
        return Fail(error, "nav mesh: not a ground mesh");
    // The comparison is negated so that an unordered pair fails as well. Equal heights pass here,
    // since flat ground is valid; x and z must have real extent, which the next test asks for.
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(h.bmin[k]) || !std::isfinite(h.bmax[k]) || !(h.bmin[k] <= h.bmax[k]) ||
            h.bmax[k] - h.bmin[k] > 1e6f)
            return Fail(error, "nav mesh: bounds out of range");
    if (!(h.bmax[0] - h.bmin[0] > 0.f) || !(h.bmax[2] - h.bmin[2] > 0.f))
        return Fail(error, "nav mesh: empty bounds");
    if (!std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0.f) || h.x != 0 || h.y != 0 || h.layer != 0)
        return Fail(error, "nav mesh: not a single ground tile");
    // The sections follow each other in this order, each padded to four bytes. Because their sum
    // must equal the data size exactly, every section offset used below lies inside the data.
    const int64_t header = Align4(sizeof(dtMeshHeader));
    const int64_t verts = Align4(int64_t{sizeof(float)} * 3 * h.vertCount);
    const int64_t polys = Align4(int64_t{sizeof(dtPoly)} * h.polyCount);
    const int64_t links = Align4(int64_t{sizeof(dtLink)} * h.maxLinkCount);
    const int64_t dmeshes = Align4(int64_t{sizeof(dtPolyDetail)} * h.detailMeshCount);
    const int64_t dverts = Align4(int64_t{sizeof(float)} * 3 * h.detailVertCount);
    const int64_t dtris = Align4(int64_t{4} * h.detailTriCount);
    const int64_t bv = Align4(int64_t{sizeof(dtBVNode)} * h.bvNodeCount);
    if (header + verts + polys + links + dmeshes + dverts + dtris + bv != static_cast<int64_t>(d.size()))
        return Fail(error, "nav mesh: size does not match its counts");
    // Coordinates that are not finite make every distance comparison fail, which Detour does
    // not expect either.
    auto finite = [&](int64_t offset, int64_t count) {
        for (int64_t k = 0; k < count; ++k) {
            float f;
            std::memcpy(&f, d.data() + offset + k * int64_t{sizeof(float)}, sizeof f);
            if (!std::isfinite(f) || std::fabs(f) > 1e6f) return false;
        }
        return true;
    };
    if (!finite(header, int64_t{3} * h.vertCount) ||
        !finite(header + verts + polys + links + dmeshes, int64_t{3} * h.detailVertCount))
        return Fail(error, "nav mesh: a vertex out of range");
    const char* p = d.data() + header + verts;
    int64_t inner = 0;  // edges shared with another polygon of the tile: a link each
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, p + int64_t{i} * sizeof(dtPoly), sizeof poly);
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON ||
            poly.getType() != DT_POLYTYPE_GROUND)
            return Fail(error, "nav mesh: bad polygon");
        for (int j = 0; j < poly.vertCount; ++j) {
            // Neighbours are stored as index plus one, with 0 for none, so n may equal polyCount.
            // With 5 polygons, 5 names the last one and 6 is refused.
            if (poly.verts[j] >= h.vertCount) return Fail(error, "nav mesh: polygon vertex out of range");
            const unsigned short n = poly.neis[j];
            if (!(n & DT_EXT_LINK) && n != 0 && n > h.polyCount)
                return Fail(error, "nav mesh: neighbour out of range");
            // A shared edge is counted from both sides: two polygons that name each other need two
            // links.
            if (!(n & DT_EXT_LINK) && n != 0) ++inner;
        }
    }
    // Detour threads its free list through the link slots and ends it at the last one, so with
    // no slots at all the list starts in the detail meshes and linking overwrites them (a query
    // then reads wild indices or goes round a loop of links for ever). Fewer slots than shared
    // edges would drop neighbours; no bake makes either.
    if (h.maxLinkCount < std::max<int64_t>(1, inner))
        return Fail(error, "nav mesh: " + std::to_string(h.maxLinkCount) + " link slots for " +
                               std::to_string(inner) + " shared edges");
    // From here p stays at the detail meshes, and the sections after them are reached from it.
    p += polys + links;
    for (int i = 0; i < h.detailMeshCount; ++i) {
        dtPolyDetail pd;
        // The sums below are done in 64 bits, so a huge base cannot wrap round and pass as a small
        // one.
        std::memcpy(&pd, p + int64_t{i} * sizeof(dtPolyDetail), sizeof pd);
        // Detour's nearest-point search needs at least one detail triangle per polygon.
        if (int64_t{pd.vertBase} + pd.vertCount > h.detailVertCount ||
            int64_t{pd.triBase} + pd.triCount > h.detailTriCount || pd.triCount == 0)
            return Fail(error, "nav mesh: detail mesh out of range");
    }
    const char* tris = p + dmeshes + dverts;
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        dtPolyDetail pd;
        std::memcpy(&poly, d.data() + header + verts + int64_t{i} * sizeof(dtPoly), sizeof poly);
        std::memcpy(&pd, p + int64_t{i} * sizeof(dtPolyDetail), sizeof pd);
        bool boundary = false;  // Detour's edge search outside a polygon looks at boundary edges only
        for (unsigned t = 0; t < pd.triCount; ++t) {
            const auto* tri = reinterpret_cast<const unsigned char*>(tris + (int64_t{pd.triBase} + t) * 4);
            for (int e = 0; e < 3; ++e)
                boundary = boundary || (dtGetDetailTriEdgeFlags(tri[3], e) & DT_DETAIL_EDGE_BOUNDARY);
            // Corner numbers first name the polygon's own vertices, then its detail vertices. With
            // 4 and 2 of them, 0 to 3 and 4 to 5 are valid and 6 is refused.
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + pd.vertCount)
                    return Fail(error, "nav mesh: detail triangle out of range");
            // Three distinct corners: Detour's edge search finds nothing on a triangle of one point.
            if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
                return Fail(error, "nav mesh: degenerate detail triangle");
        }
        if (!boundary) return Fail(error, "nav mesh: a polygon without a boundary edge");
    }
    const char* nodes = tris + dtris;
    // Negative values are skip distances. In a tree of 7 nodes, -4 at node 3 leads to 7, just past
    // the end, which is allowed; -5 is refused. The smallest int is ruled out first because it has
    // no positive counterpart.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, nodes + int64_t{i} * sizeof(dtBVNode), sizeof node);
        // A leaf names a polygon; an inner node skips its subtree, forward and within the tree.
        if (node.i >= h.polyCount || (node.i < 0 && (node.i == std::numeric_limits<int>::min() ||
                                                     int64_t{i} - node.i > h.bvNodeCount)))
            return Fail(error, "nav mesh: tree node out of range");
    }
    return true;
}

}  // namespace

std::shared_ptr<NavMesh> NavMesh::FromData(std::string_view data, std::string* error) {
    if (!WellFormedTile(data, error)) return nullptr;
    // The mesh will free the tile itself, so it needs its own copy from Detour's allocator, not
    // the caller's bytes.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) {
        Fail(error, "nav mesh: out of memory");
        return nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    return FromTile(copy, static_cast<int>(data.size()), error);
}

// onMesh is written only on success. Points that are not finite are turned away before they reach
// Detour.
bool NavMesh::SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& onMesh) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl_->Nearest(point, maxDistance, ref, nearest)) return false;
    onMesh = {nearest[0], nearest[1], nearest[2]};
    return true;
}

// Returns true for a partial path as well, so callers must read complete to know whether the goal
// is reached. It returns false, with no corners, when either end is more than the search range
// from the mesh or no path is found.
bool NavMesh::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners, bool& complete) const {
    corners.clear();
    complete = false;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!impl_->Nearest(from, 2.f, startRef, start) || !impl_->Nearest(to, 2.f, endRef, end)) return false;
    std::vector<dtPolyRef> path(Impl::kMaxPath);
    int n = 0;
    impl_->query->findPath(startRef, endRef, start, end, &impl_->filter, path.data(), &n, Impl::kMaxPath);
    if (n == 0) return false;
    complete = path[static_cast<size_t>(n - 1)] == endRef;
    // A partial path stops in another polygon than the goal's, so its end point has to be moved
    // into that last polygon before straightening.
    float target[3] = {end[0], end[1], end[2]};
    if (!complete) {
        // Head for the closest reachable point of the last polygon.
        impl_->query->closestPointOnPoly(path[static_cast<size_t>(n - 1)], end, target, nullptr);
    }
    std::vector<float> straight(Impl::kMaxPath * 3);
    int count = 0;
    impl_->query->findStraightPath(start, target, path.data(), n, straight.data(), nullptr, nullptr, &count,
                                   Impl::kMaxPath);
    // The first corner is the snapped start, not the point the caller passed, and the last is the
    // target when the corners fit in kMaxPath.
    for (int i = 0; i < count; ++i)
        corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return true;
}

}  // namespace platform
