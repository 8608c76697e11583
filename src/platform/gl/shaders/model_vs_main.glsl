uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLight;
void main() {
    mat4 m = ModelMatrix();
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(m) * aNormal;  // joints and instances scale evenly
    vUv = vec2(0.5);
    vColor = aColor * iColor;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
