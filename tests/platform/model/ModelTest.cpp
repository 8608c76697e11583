#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/io/Paths.h"
#include "platform/log/GameError.h"
#include "platform/model/Model.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

namespace {

std::string Bytes(const std::string& assetPath) {
    std::ifstream in(std::string(TRAILSCOPE_SOURCE_ASSETS) + "/" + assetPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Vector3 Origin(const Matrix4x4& m) { return Vector3(m[3]); }

}  // namespace

TEST(ModelDebug, Goat) {
    for (const char* n : {"goat", "deer", "wolf"}) {
        Model m = Model::FromGlb(Bytes(std::string("models/animals/") + n + ".glb"), n);
        std::vector<JointPose> p;
        std::vector<Matrix4x4> pal;
        m.Sample(m.FindClip("Walk"), 0.3f, p);
        m.Palette(p, pal);
        printf("%s verts %zu joints %zu bounds %f %f %f - %f %f %f\n", n, m.vertices.size(), m.joints.size(),
               m.boundsMin.x, m.boundsMin.y, m.boundsMin.z, m.boundsMax.x, m.boundsMax.y, m.boundsMax.z);
        for (size_t i = 0; i < pal.size(); ++i)
            printf("  %s parent %d o %f %f %f\n", m.joints[i].name.c_str(), m.joints[i].parent, Origin(pal[i]).x,
                   Origin(pal[i]).y, Origin(pal[i]).z);
    }
}
