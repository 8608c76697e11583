in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uFlat;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = uFlat == 1 ? vColor : texture(uTex, vUv) * vColor; }
