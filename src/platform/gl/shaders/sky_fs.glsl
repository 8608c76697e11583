in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    vec3 c;
    if (dir.y >= 0.0) c = mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.55));
    else c = mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 600.0) * 1.5 + pow(s, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
