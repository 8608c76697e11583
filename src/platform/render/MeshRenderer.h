#pragma once
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Registered.h"
#include "platform/scene/Component.h"

namespace platform {

// Draws a procedural mesh with a material at its object's transform. Renderers sharing a mesh
// key, texture and pass are drawn in one instanced call.
class MeshRenderer : public Component, public Registered<MeshRenderer> {
public:
    MeshDesc mesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    bool isVisible() const;  // enabled on an active object
};

}  // namespace platform
