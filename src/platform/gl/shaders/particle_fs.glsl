in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec2 uNearFade;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = dot(vUv, vUv);
    if (r > 1.0) discard;
    // Towards the eye a particle fades out instead of blotting out the view as a big disc.
    float near = clamp((length(vWorld - uCamPos) - uNearFade.x) / max(uNearFade.y - uNearFade.x, 0.001), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r) * near);
}
