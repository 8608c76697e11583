in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLight;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uLit;
uniform int uShadows;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uCamFill;
uniform vec3 uRimColor;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec2 uFogLinear;
uniform int uFogMode;
uniform vec3 uFillDir;
uniform vec3 uFillColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float nd = max(dot(n, -uSunDir), 0.0);
        float sh = 1.0;
        if (uShadows == 1) {
            vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
            if (p.z < 1.0 && p.x > 0.0 && p.y > 0.0 && p.x < 1.0 && p.y < 1.0) {
                float bias = 0.0006 + 0.0015 * (1.0 - nd);
                // 3x3 filtered taps: soft edges instead of the shadow map's stair steps.
                vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
                sh = 0.0;
                for (int y = -1; y <= 1; ++y)
                    for (int x = -1; x <= 1; ++x)
                        sh += texture(uShadow, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
                sh /= 9.0;
            }
        }
        vec3 light = uAmbient + uSunColor * nd * sh + uFillColor * max(dot(n, -uFillDir), 0.0);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPos[i].xyz - vWorld;
            float k = clamp(1.0 - length(d) / uPointPos[i].w, 0.0, 1.0);
            light += uPointColor[i] * k * k * max(dot(n, normalize(d)), 0.0);
        }
        // A camera's own studio light: a fill from the eye and a rim on the faces turning away.
        float nv = max(dot(n, normalize(uCamPos - vWorld)), 0.0);
        light += uCamFill * nv;
        c *= light;
        float rim = 1.0 - nv;
        c += uRimColor * (rim * rim * rim) * base.a;
    }
    float fog;
    if (uFogMode == 1) {
        fog = clamp((length(vWorld - uCamPos) - uFogLinear.x) / max(uFogLinear.y - uFogLinear.x, 0.001), 0.0, 1.0);
    } else {
        float dist = length(vWorld - uCamPos) * uFogDensity;
        fog = clamp(1.0 - exp(-dist * dist), 0.0, 1.0);
    }
    fragColor = vec4(mix(c, uFogColor, fog), base.a);
}
