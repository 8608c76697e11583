/*
 * Turns a binary glTF file into a Model in the game's left-handed space, and poses its joints from
 * its clips. Load answers from a cache keyed by path, or reads the file and hands the bytes to
 * FromGlb. FromGlb builds the joints first, because skinned vertices and clip channels are
 * translated through the joint numbering made there. When a model is animated, Sample fills one
 * local pose per joint, BlendPoses can mix two such sets, and Palette turns the result into
 * skinning matrices. The checks here throw GameError with the file's name in front.
 */
#include "platform/model/Model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/log/GameError.h"
#include "platform/scene/Resources.h"

// The one place the glTF reader is compiled. Textures are not read: models are vertex-coloured.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace platform {

namespace {

// glTF is right-handed, the game left-handed: mirror x.
Vector3 Flip(Vector3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x leaves a rotation about x as it is and reverses rotations about y and z, so only
// those two parts change sign. The constructor takes w first.
Quaternion Flip(Quaternion q) { return Quaternion(q.w, q.x, -q.y, -q.z); }
// Mirrors the input, applies m, then mirrors back, so the result does in the game's space what m
// does in the file's. A pure scale comes out unchanged, which is why scales are copied without a
// flip elsewhere.
Matrix4x4 Flip(const Matrix4x4& m) {
    const Matrix4x4 s = glm::scale(Matrix4x4(1.f), Vector3(-1.f, 1.f, 1.f));
    return s * m * s;
}

// Scale acts first, then rotation, then translation, as glTF defines a node's local transform.
Matrix4x4 Compose(const JointPose& p) {
    return glm::translate(Matrix4x4(1.f), p.translation) * glm::mat4_cast(p.rotation) *
           glm::scale(Matrix4x4(1.f), p.scale);
}

// Checked access to the accessors of one parsed file. It holds references only, so the parsed
// model and the name must outlive it.
struct Reader {
    const tinygltf::Model& m;
    const std::string& where;

    [[noreturn]] void Fail(const std::string& what) const { throw GameError(where + ": " + what); }

    // An accessor's elements as floats, `comps` per element, bounds-checked against its buffer.
    std::vector<float> Floats(int index, int comps, const char* what, size_t maxCount) const {
        // Accessor, view and buffer numbers come straight from the file, so each is checked before
        // it is used as an index.
        if (index < 0 || index >= static_cast<int>(m.accessors.size()))
            Fail(std::string(what) + ": no accessor");
        const auto& a = m.accessors[static_cast<size_t>(index)];
        if (tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)) != comps)
            Fail(std::string(what) + ": expected " + std::to_string(comps) + " components");
        // Checked before the output is allocated, so the caller's bound also limits the memory a
        // file can ask for.
        if (a.count > maxCount)
            Fail(std::string(what) + ": " + std::to_string(a.count) + " elements, more than " +
                 std::to_string(maxCount));
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
            Fail(std::string(what) + ": no buffer view");
        const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
            Fail(std::string(what) + ": no buffer");
        const auto& buf = m.buffers[static_cast<size_t>(v.buffer)].data;
        const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (csize <= 0) Fail(std::string(what) + ": bad component type");
        const size_t elem = static_cast<size_t>(csize) * static_cast<size_t>(comps);
        // A stride of 0 means the elements are tightly packed; interleaved data gives a larger
        // step from one element to the next.
        const size_t stride = v.byteStride ? v.byteStride : elem;
        const size_t start = v.byteOffset + a.byteOffset;
        // The last element needs only its own size, not a full stride. Ten packed float triples
        // (elem 12, stride 12) end at start + 12 * 9 + 12 = start + 120, which must lie inside the
        // view, and the view inside the buffer. The a.count test keeps a.count - 1 from wrapping
        // when there are no elements.
        if (stride < elem || v.byteOffset + v.byteLength > buf.size() ||
            (a.count && start + stride * (a.count - 1) + elem > v.byteOffset + v.byteLength))
            Fail(std::string(what) + ": data runs past its buffer");
        std::vector<float> out(a.count * static_cast<size_t>(comps));
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = buf.data() + start + i * stride;
            for (int c = 0; c < comps; ++c) {
                const unsigned char* q = p + static_cast<size_t>(c * csize);
                float f = 0.f;
                switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT:
                        // Copied bytewise because the data may not be aligned for a float.
                        std::memcpy(&f, q, 4);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        // A normalized byte maps 0..255 onto 0..1, so 255 reads as 1; without the
                        // flag it stays a plain number, as joint numbers need.
                        f = *q / (a.normalized ? 255.f : 1.f);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        uint16_t s;
                        std::memcpy(&s, q, 2);
                        f = s / (a.normalized ? 65535.f : 1.f);
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        uint32_t u;
                        std::memcpy(&u, q, 4);
                        f = static_cast<float>(u);
                        break;
                    }
                    // Signed component types end here as well.
                    default:
                        Fail(std::string(what) + ": unsupported component type");
                }
                // Infinities and NaN stop here, so the code that uses these arrays can compare and
                // convert the values without testing again.
                if (!std::isfinite(f)) Fail(std::string(what) + ": a value is not a number");
                out[i * static_cast<size_t>(comps) + static_cast<size_t>(c)] = f;
            }
        }
        return out;
    }

    // Reads triangle corners through Floats, then checks each against vertexCount, the vertices of
    // this primitive alone. The caller adds the offset into the whole model afterwards.
    std::vector<uint32_t> Indices(int index, size_t vertexCount) const {
        // Floats hold integers exactly below 2^24, well above the vertex bound.
        std::vector<float> f = Floats(index, 1, "indices", ModelBounds::maxIndices);
        std::vector<uint32_t> out(f.size());
        for (size_t i = 0; i < f.size(); ++i) {
            if (f[i] < 0 || f[i] >= static_cast<float>(vertexCount))
                Fail("indices: an index is past the vertices");
            out[i] = static_cast<uint32_t>(f[i]);
        }
        // The caller walks the result in steps of three.
        if (out.size() % 3) Fail("indices: not whole triangles");
        return out;
    }
};

// A node's local transform in the game's space, from either its matrix or its separate parts.
// Parts the node leaves out keep the JointPose defaults.
JointPose RestOf(const tinygltf::Node& n) {
    JointPose p;
    if (n.matrix.size() == 16) {
        Matrix4x4 mat;
        // Both glTF and GLM store matrices column by column, so the sixteen numbers copy across in
        // order.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(mat)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        Vector3 skew;
        Vector4 persp;
        // The matrix is mirrored before it is split, so the parts need no flip of their own. Skew
        // and perspective are dropped, as a JointPose has no place for them.
        glm::decompose(Flip(mat), p.scale, p.rotation, p.translation, skew, persp);
        return p;
    }
    if (n.translation.size() == 3)
        p.translation = Flip(Vector3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores x, y, z, w, while the constructor wants w first, hence index 3 in front.
    if (n.rotation.size() == 4)
        p.rotation = Flip(Quaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                     static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) p.scale = Vector3(n.scale[0], n.scale[1], n.scale[2]);
    return p;
}

// Guards both maps below; Load and ClearCache hold it for their whole run.
std::mutex gCacheMutex;
std::map<std::string, std::shared_ptr<const Model>> gCache;
// Path to error text. A file that failed once throws the same text again without being read, until
// ClearCache.
std::map<std::string, std::string> gFailures;

}  // namespace

// Returns the first clip of that name, or null. The pointer leads into clips, so it is good only
// while this model lives and clips is not changed.
const ModelClip* Model::FindClip(const std::string& name) const {
    for (const ModelClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const ModelMarker* Model::FindMarker(const std::string& name) const {
    for (const ModelMarker& m : markers)
        if (m.name == name) return &m;
    return nullptr;
}

// Half the diagonal of the bounding box: a 2 x 2 x 1 box has a diagonal of 3 and gives 1.5. The
// sphere is centred on the box, not on the model's origin, and is measured on the stored vertices,
// not on an animated pose.
float Model::BoundingRadius() const { return glm::length(boundsMax - boundsMin) * 0.5f; }

void Model::Sample(const ModelClip* clip, float time, std::vector<JointPose>& out) const {
    out.resize(joints.size());
    // Starting from the rest pose gives joints, or parts of a joint, that the clip does not move a
    // defined value. A null clip therefore yields the rest pose.
    for (size_t i = 0; i < joints.size(); ++i) out[i] = joints[i].rest;
    if (!clip) return;
    // Time past the end holds the last pose; nothing wraps here, so a caller that loops must wrap
    // the time first.
    time = std::clamp(time, 0.f, clip->duration);
    for (const ModelChannel& ch : clip->channels) {
        const auto& ts = ch.times;
        if (ts.empty()) continue;
        // k is the first key later than time, so the pair around it is k - 1 and k. With keys 0,
        // 1, 2 and time 1.5, k is 2, i0 is 1, i1 is 2 and f is 0.5. Before the first key or after
        // the last, i0 and i1 are the same key and its value is held. The search relies on
        // ascending times, which FromGlb checks.
        size_t k = static_cast<size_t>(std::upper_bound(ts.begin(), ts.end(), time) - ts.begin());
        size_t i0 = k == 0 ? 0 : k - 1, i1 = std::min(k, ts.size() - 1);
        float span = ts[i1] - ts[i0];
        // Keys that share a time would divide by zero, so they take the earlier value. Stepped
        // channels do the same and jump at the next key.
        float f = (span > 1e-6f && !ch.step) ? (time - ts[i0]) / span : 0.f;
        const Vector4 a = ch.values[i0], b = ch.values[i1];
        JointPose& p = out[static_cast<size_t>(ch.joint)];
        // Rotations are kept as x, y, z, w in the Vector4, so w moves to the front again here.
        if (ch.path == ChannelPath::Rotation) {
            p.rotation = glm::slerp(Quaternion(a.w, a.x, a.y, a.z), Quaternion(b.w, b.x, b.y, b.z), f);
        } else {
            Vector3 v = glm::mix(Vector3(a), Vector3(b), f);
            (ch.path == ChannelPath::Translation ? p.translation : p.scale) = v;
        }
    }
}

// Builds each joint's model-space matrix from its parent's, then applies the inverse bind, so the
// result carries a stored vertex to its posed place. Joints beyond the end of poses use their rest
// pose.
void Model::Palette(const std::vector<JointPose>& poses, std::vector<Matrix4x4>& out) const {
    out.resize(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) {
        const Matrix4x4 local = Compose(i < poses.size() ? poses[i] : joints[i].rest);
        const int p = joints[i].parent;
        // Reads the parent's finished matrix, which works only because FromGlb stores parents
        // before their children.
        out[i] = p >= 0 ? out[static_cast<size_t>(p)] * local : local;
    }
    // Has to be a second pass: children multiply by the parent's plain model-space matrix, and an
    // inverse bind already applied there would spoil them.
    for (size_t i = 0; i < joints.size(); ++i) out[i] = out[i] * joints[i].inverseBind;
}

// Mixes b into a in place: t = 0 keeps a, t = 1 gives b. When the lengths differ, the joints past
// the shorter one stay as they are in a.
void BlendPoses(std::vector<JointPose>& a, const std::vector<JointPose>& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        a[i].translation = glm::mix(a[i].translation, b[i].translation, t);
        a[i].rotation = glm::slerp(a[i].rotation, b[i].rotation, t);
        a[i].scale = glm::mix(a[i].scale, b[i].scale, t);
    }
}

Model Model::FromGlb(const std::string& bytes, const std::string& where) {
    // Checked before parsing; it also keeps the size within the unsigned int the loader takes.
    if (bytes.size() > ModelBounds::maxBytes) throw GameError(where + ": file is larger than 16 MB");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
           void*) {
            return true;  // images are skipped
        },
        nullptr);
    tinygltf::Model gm;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&gm, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()))) {
        // Only the first line of the loader's text is kept, so the message stays on one line.
        std::string first = err.substr(0, err.find('\n'));
        throw GameError(where + ": not a glTF binary (" + (first.empty() ? "unreadable" : first) + ")");
    }
    Reader rd{gm, where};
    Model model;
    model.file = where;

    // Joints of the first skin, reordered so parents come before children.
    std::vector<int> nodeParent(gm.nodes.size(), -1);
    // glTF lists children only; the walks up the tree below need the reverse. Roots keep -1, and
    // child numbers that are not nodes are passed over.
    for (size_t i = 0; i < gm.nodes.size(); ++i)
        for (int c : gm.nodes[i].children)
            if (c >= 0 && c < static_cast<int>(gm.nodes.size()))
                nodeParent[static_cast<size_t>(c)] = static_cast<int>(i);
    std::vector<int> skinJointOfNode(gm.nodes.size(), -1);  // node -> index in the skin's list
    std::vector<int> newIndex;                              // skin index -> joint index
    if (!gm.skins.empty()) {
        const auto& skin = gm.skins[0];
        if (skin.joints.size() > ModelBounds::maxJoints)
            rd.Fail(std::to_string(skin.joints.size()) + " joints, more than " +
                    std::to_string(ModelBounds::maxJoints));
        for (size_t i = 0; i < skin.joints.size(); ++i) {
            int n = skin.joints[i];
            if (n < 0 || n >= static_cast<int>(gm.nodes.size())) rd.Fail("skin: a joint is not a node");
            skinJointOfNode[static_cast<size_t>(n)] = static_cast<int>(i);
        }
        std::vector<float> ibm;
        if (skin.inverseBindMatrices >= 0)
            ibm = rd.Floats(skin.inverseBindMatrices, 16, "inverse bind matrices", ModelBounds::maxJoints);
        if (!ibm.empty() && ibm.size() != skin.joints.size() * 16)
            rd.Fail("skin: one inverse bind matrix per joint");
        // Depth of each joint below its top joint gives a parents-first order.
        auto depth = [&](int n) {
            int d = 0;
            for (int p = nodeParent[static_cast<size_t>(n)]; p >= 0 && d <= 64;
                 p = nodeParent[static_cast<size_t>(p)])
                if (skinJointOfNode[static_cast<size_t>(p)] >= 0) ++d;
            return d;
        };
        std::vector<int> order(skin.joints.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        // Stable, so joints of equal depth keep the file's order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return depth(skin.joints[static_cast<size_t>(a)]) < depth(skin.joints[static_cast<size_t>(b)]);
        });
        newIndex.assign(skin.joints.size(), -1);
        // order maps new to old and newIndex maps old to new. If the skin lists arm, hand, root,
        // then order is {2, 0, 1} and newIndex is {1, 2, 0}. Parents, vertex joints and clip
        // channels all go through newIndex.
        for (size_t k = 0; k < order.size(); ++k)
            newIndex[static_cast<size_t>(order[k])] = static_cast<int>(k);
        for (int si : order) {
            const int n = skin.joints[static_cast<size_t>(si)];
            const auto& node = gm.nodes[static_cast<size_t>(n)];
            ModelJoint j;
            j.name = node.name;
            j.rest = RestOf(node);
            // The nearest ancestor that is a joint; nodes between are not supported as transforms.
            for (int p = nodeParent[static_cast<size_t>(n)]; p >= 0; p = nodeParent[static_cast<size_t>(p)])
                if (skinJointOfNode[static_cast<size_t>(p)] >= 0) {
                    j.parent = newIndex[static_cast<size_t>(skinJointOfNode[static_cast<size_t>(p)])];
                    break;
                }
            if (!ibm.empty()) {
                Matrix4x4 m;
                // The matrices follow the skin's own list, so this is indexed by si and not by the
                // joint's new position.
                std::memcpy(glm::value_ptr(m), &ibm[static_cast<size_t>(si) * 16], sizeof m);
                j.inverseBind = Flip(m);
            }
            model.joints.push_back(j);
        }
    }

    // Meshes: skinned ones as they are, static ones placed by their node's world transform.
    auto worldOf = [&](int n) {
        Matrix4x4 w(1.f);
        // Each step puts the parent's transform in front, so the root ends up leftmost. The climb
        // stops after 64 levels.
        for (int d = 0; n >= 0 && d < 64; n = nodeParent[static_cast<size_t>(n)], ++d)
            w = Compose(RestOf(gm.nodes[static_cast<size_t>(n)])) * w;
        return w;
    };
    for (size_t ni = 0; ni < gm.nodes.size(); ++ni) {
        const auto& node = gm.nodes[ni];
        if (node.mesh < 0) continue;
        if (node.mesh >= static_cast<int>(gm.meshes.size()))
            rd.Fail("node " + std::to_string(ni) + ": no such mesh");
        const bool skinned = node.skin >= 0;
        if (skinned && node.skin != 0) rd.Fail("only one skin per model");
        // A skinned mesh takes its place from its joints, so its node's own transform is left out.
        const Matrix4x4 place = skinned ? Matrix4x4(1.f) : worldOf(static_cast<int>(ni));
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // where x is doubled, a normal's x is halved before it is normalized.
        const glm::mat3 normalPlace = glm::transpose(glm::inverse(glm::mat3(place)));
        for (const auto& prim : gm.meshes[static_cast<size_t>(node.mesh)].primitives) {
            // A mode of -1 means the file gave none, and glTF then takes triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
                rd.Fail("only triangle meshes are drawn");
            auto attr = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            if (attr("POSITION") < 0) rd.Fail("a mesh has no positions");
            // The vertex bound covers the whole model, so each primitive may use only what the
            // earlier ones left. Floats enforces it, which keeps this subtraction from going below
            // zero.
            const size_t room = ModelBounds::maxVertices - model.vertices.size();
            std::vector<float> pos = rd.Floats(attr("POSITION"), 3, "positions", room);
            const size_t n = pos.size() / 3;
            std::vector<float> nrm =
                attr("NORMAL") >= 0 ? rd.Floats(attr("NORMAL"), 3, "normals", n) : std::vector<float>();
            std::vector<float> col;
            if (attr("COLOR_0") >= 0) {
                const auto& ca = gm.accessors.at(static_cast<size_t>(attr("COLOR_0")));
                const int cc = ca.type == TINYGLTF_TYPE_VEC3 ? 3 : 4;
                col = rd.Floats(attr("COLOR_0"), cc, "colours", n);
                // Colours without alpha are widened to four parts with alpha 1, so the loop below
                // reads one layout.
                if (cc == 3) {
                    std::vector<float> c4;
                    for (size_t i = 0; i < n; ++i)
                        c4.insert(c4.end(), {col[i * 3], col[i * 3 + 1], col[i * 3 + 2], 1.f});
                    col.swap(c4);
                }
            }
            std::vector<float> jn, wt;
            if (skinned) {
                if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0)
                    rd.Fail("a skinned mesh has no joints or weights");
                jn = rd.Floats(attr("JOINTS_0"), 4, "joints", n);
                wt = rd.Floats(attr("WEIGHTS_0"), 4, "weights", n);
            }
            // Floats has already refused attributes longer than n; this catches the shorter ones
            // before the loop indexes them.
            if ((!nrm.empty() && nrm.size() != n * 3) || (!col.empty() && col.size() != n * 4) ||
                (skinned && (jn.size() != n * 4 || wt.size() != n * 4)))
                rd.Fail("a mesh's attributes differ in length");
            // Each primitive numbers its vertices from 0. After 100 stored vertices, its index 5
            // becomes 105.
            const uint32_t base = static_cast<uint32_t>(model.vertices.size());
            for (size_t i = 0; i < n; ++i) {
                ModelVertex v;
                Vector3 p(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);
                Vector3 nm =
                    nrm.empty() ? Vector3(0, 1, 0) : Vector3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]);
                // The node transforms are read into the game's space already: mirror first.
                v.position = Vector3(place * Vector4(Flip(p), 1.f));
                nm = normalPlace * Flip(nm);
                // A normal with almost no length cannot be normalized without dividing by zero, so
                // it becomes straight up.
                v.normal = glm::length(nm) > 1e-8f ? glm::normalize(nm) : Vector3(0, 1, 0);
                if (!col.empty()) v.color = Color{col[i * 4], col[i * 4 + 1], col[i * 4 + 2], col[i * 4 + 3]};
                if (skinned) {
                    float sum = 0.f;
                    for (int k = 0; k < 4; ++k) {
                        const float ji = jn[i * 4 + static_cast<size_t>(k)];
                        if (ji >= static_cast<float>(newIndex.size()))
                            rd.Fail("joints: a vertex names a joint the skin lacks");
                        // The file's number counts in the skin's list; the stored one counts in
                        // model.joints, the order Palette writes in.
                        v.joints[k] = static_cast<float>(newIndex[static_cast<size_t>(ji)]);
                        v.weights[k] = std::max(0.f, wt[i * 4 + static_cast<size_t>(k)]);
                        sum += v.weights[k];
                    }
                    if (sum <= 1e-6f) rd.Fail("weights: a vertex has no weight");
                    // Makes the weights sum to 1, so 2, 1, 1, 0 becomes 0.5, 0.25, 0.25, 0. The
                    // check before it rules out a division by zero.
                    for (float& w : v.weights) w /= sum;
                }
                model.vertices.push_back(v);
            }
            std::vector<uint32_t> idx;
            if (prim.indices >= 0) {
                idx = rd.Indices(prim.indices, n);
            } else {
                if (n % 3) rd.Fail("positions: not whole triangles");
                // Without an index list, each three vertices in a row form a triangle.
                for (uint32_t i = 0; i < n; ++i) idx.push_back(i);
            }
            if (model.indices.size() + idx.size() > ModelBounds::maxIndices) rd.Fail("too many triangles");
            // Mirroring x turns counter-clockwise faces into the game's clockwise ones only if
            // the order is reversed as well: (b - a) x (c - a) must point along the normal.
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                model.indices.insert(model.indices.end(),
                                     {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
        }
    }
    if (model.vertices.empty() || model.indices.empty()) rd.Fail("no triangles");
    for (size_t ni = 0; ni < gm.nodes.size() && model.markers.size() < ModelBounds::maxJoints; ++ni) {
        const auto& node = gm.nodes[ni];
        // Markers are named nodes that carry no mesh and are not joints of the skin. Once the
        // bound in the loop is reached, further ones are left out without an error.
        if (node.mesh >= 0 || node.name.empty() || skinJointOfNode[ni] >= 0) continue;
        const Vector3 p(worldOf(static_cast<int>(ni)) * Vector4(0.f, 0.f, 0.f, 1.f));
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        model.markers.push_back({node.name, p});  // the node transforms are in the game's space
    }
    if (!gm.skins.empty() && model.joints.empty()) rd.Fail("a skin without joints");

    // Clips: channels aimed at joints; anything else in the file is ignored.
    if (gm.animations.size() > ModelBounds::maxClips)
        rd.Fail(std::to_string(gm.animations.size()) + " clips, more than " +
                std::to_string(ModelBounds::maxClips));
    for (const auto& anim : gm.animations) {
        ModelClip clip;
        clip.name = anim.name;
        if (anim.channels.size() > ModelBounds::maxChannels)
            rd.Fail("clip " + anim.name + ": too many channels");
        for (const auto& ch : anim.channels) {
            const int tn = ch.target_node;
            // Skipped before the sampler is looked at, so keys in an unsupported form do not
            // reject the file when they move something other than a joint.
            if (tn < 0 || tn >= static_cast<int>(gm.nodes.size()) ||
                skinJointOfNode[static_cast<size_t>(tn)] < 0)
                continue;
            ModelChannel mc;
            mc.joint = newIndex[static_cast<size_t>(skinJointOfNode[static_cast<size_t>(tn)])];
            int comps = 3;
            if (ch.target_path == "rotation")
                mc.path = ChannelPath::Rotation, comps = 4;
            else if (ch.target_path == "translation")
                mc.path = ChannelPath::Translation;
            else if (ch.target_path == "scale")
                mc.path = ChannelPath::Scale;
            else
                continue;  // morph weights
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size()))
                rd.Fail("clip " + anim.name + ": a channel has no sampler");
            const auto& s = anim.samplers[static_cast<size_t>(ch.sampler)];
            if (s.interpolation == "CUBICSPLINE")
                rd.Fail("clip " + anim.name + ": cubic-spline keys are not supported");
            mc.step = s.interpolation == "STEP";
            mc.times = rd.Floats(s.input, 1, "key times", ModelBounds::maxKeys);
            std::vector<float> v = rd.Floats(s.output, comps, "key values", ModelBounds::maxKeys);
            // The key count must match exactly, as Sample uses one index for both times and
            // values.
            if (mc.times.empty() || v.size() != mc.times.size() * static_cast<size_t>(comps))
                rd.Fail("clip " + anim.name + ": keys and values differ in count");
            // Equal neighbouring times are allowed; Sample copes with them.
            for (size_t i = 1; i < mc.times.size(); ++i)
                if (mc.times[i] < mc.times[i - 1]) rd.Fail("clip " + anim.name + ": key times go backwards");
            if (mc.times.back() > 3600.f || mc.times.front() < 0.f)
                rd.Fail("clip " + anim.name + ": key times out of range");
            for (size_t i = 0; i < mc.times.size(); ++i) {
                if (comps == 4) {
                    // Normalized here because Sample's slerp expects unit quaternions.
                    Quaternion q =
                        glm::normalize(Flip(Quaternion(v[i * 4 + 3], v[i * 4], v[i * 4 + 1], v[i * 4 + 2])));
                    mc.values.emplace_back(q.x, q.y, q.z, q.w);
                } else {
                    Vector3 t(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]);
                    // Translations are mirrored like positions; scales have no side and stay as
                    // read.
                    if (mc.path == ChannelPath::Translation) t = Flip(t);
                    mc.values.emplace_back(t, 0.f);
                }
            }
            // The clip lasts as long as its longest channel; shorter ones hold their last key
            // until then.
            clip.duration = std::max(clip.duration, mc.times.back());
            clip.channels.push_back(std::move(mc));
        }
        model.clips.push_back(std::move(clip));
    }

    // Starts inside out, so the first vertex sets both corners. There is at least one, since a
    // model without triangles was refused above.
    model.boundsMin = Vector3(1e30f);
    model.boundsMax = Vector3(-1e30f);
    for (const ModelVertex& v : model.vertices) {
        model.boundsMin = glm::min(model.boundsMin, v.position);
        model.boundsMax = glm::max(model.boundsMax, v.position);
    }
    return model;
}

// Returns the shared model for a path, reading it on first use. The lock is held through the read,
// so two threads asking for the same file parse it once, and loads of other files wait meanwhile.
std::shared_ptr<const Model> Model::Load(const std::string& path) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    if (auto it = gCache.find(path); it != gCache.end()) return it->second;
    if (auto it = gFailures.find(path); it != gFailures.end()) throw GameError(it->second);
    try {
        auto file = Resources::ResolvePath(path, {});
        if (!file) throw GameError(path + ": model file is missing");
        std::ifstream in(*file, std::ios::binary);
        if (!in) throw GameError(path + ": model file cannot be read");
        std::ostringstream ss;
        ss << in.rdbuf();
        Model loaded = FromGlb(ss.str(), path);
        // Done before the model becomes const and shared, as it can no longer be changed after
        // that.
        if (!loaded.joints.empty()) loaded.BuildLods();  // the animals: many of them, mostly far off
        auto m = std::make_shared<const Model>(std::move(loaded));
        gCache[path] = m;
        return m;
    } catch (const GameError& e) {
        // Records the text for the next caller, then passes the error on. Exceptions of other
        // types are not recorded, so the next call tries the file again.
        gFailures[path] = e.what();
        throw;
    }
}

// Models still held elsewhere stay alive through their shared pointers. The next Load of a path
// reads the file again, also one that failed before, and gives a new object.
void Model::ClearCache() {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.clear();
    gFailures.clear();
}

}  // namespace platform
