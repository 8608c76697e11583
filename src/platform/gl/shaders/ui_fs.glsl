in vec2 vUv;
in vec4 vColor;
flat in int vMode;
uniform sampler2D uTex;
uniform sampler2D uFont;
layout(location = 0) out vec4 fragColor;
void main() {
    // Per vertex: 0 an image, 1 a glyph (coverage in red), 2 a flat colour. Mixing them in one
    // draw keeps a panel of sprites, labels and plain boxes to a few draw calls.
    if (vMode == 1) fragColor = vec4(vColor.rgb, vColor.a * texture(uFont, vUv).r);
    else if (vMode == 2) fragColor = vColor;
    else fragColor = texture(uTex, vUv) * vColor;
}
