#include "mesh_attributes.glsl"
layout(location = 9) in vec4 aJoints;
layout(location = 10) in vec4 aWeights;
layout(location = 11) in vec4 iJoint;
uniform highp sampler2D uJoints;
mat4 JointMatrix(int i) {
    int t = i * 4;
    ivec2 c = ivec2(t % 1024, t / 1024);
    return mat4(texelFetch(uJoints, c, 0), texelFetch(uJoints, c + ivec2(1, 0), 0),
                texelFetch(uJoints, c + ivec2(2, 0), 0), texelFetch(uJoints, c + ivec2(3, 0), 0));
}
mat4 ModelMatrix() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    if (iJoint.x < 0.0) return m;
    int b = int(iJoint.x + 0.5);
    mat4 skin = JointMatrix(b + int(aJoints.x + 0.5)) * aWeights.x;
    if (aWeights.y > 0.0) skin += JointMatrix(b + int(aJoints.y + 0.5)) * aWeights.y;
    if (aWeights.z > 0.0) skin += JointMatrix(b + int(aJoints.z + 0.5)) * aWeights.z;
    if (aWeights.w > 0.0) skin += JointMatrix(b + int(aJoints.w + 0.5)) * aWeights.w;
    return m * skin;
}
