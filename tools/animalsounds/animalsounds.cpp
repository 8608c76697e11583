// Synthesises the animals' sounds into assets/Audio/Animals/ (Ogg Vorbis): footsteps, and a
// call, a hit cry, a death cry and an attack roar for each voice family. Deterministic: the same
// program writes the same files. Build and run through tools/gen-animal-sounds.sh.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;
using Buf = std::vector<float>;

struct Voice {
    float pitch;    // base frequency, Hz
    float noise;    // breathiness 0..1
    float growl;    // amplitude roughness 0..1
    float vibrato;  // Hz of pitch wobble
};

std::mt19937 rng(20261223);
float Noise() { return std::uniform_real_distribution<float>(-1.f, 1.f)(rng); }

// A voiced cry: pitch glides from `from` to `to` times the base, with an attack/decay envelope.
Buf Cry(const Voice& v, float seconds, float from, float to, float loud = 0.8f) {
    const int n = static_cast<int>(seconds * kRate);
    Buf b(static_cast<size_t>(n));
    float phase = 0.f, lp = 0.f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float f =
            v.pitch * (from + (to - from) * t) * (1.f + 0.03f * std::sin(2.f * kPi * v.vibrato * i / kRate));
        phase += f / kRate;
        // A few harmonics make it sound like a throat rather than a whistle.
        float s =
            std::sin(2 * kPi * phase) + 0.5f * std::sin(4 * kPi * phase) + 0.25f * std::sin(6 * kPi * phase);
        s *= 1.f - v.growl * 0.5f * (1.f + std::sin(2 * kPi * 31.f * i / kRate + Noise() * 0.3f));
        lp += 0.25f * (Noise() - lp);
        s = s * (1.f - v.noise) + lp * v.noise * 3.f;
        const float env = std::min(1.f, t * 12.f) * std::pow(1.f - t, 1.5f);
        b[static_cast<size_t>(i)] = s * env * loud * 0.45f;
    }
    return b;
}

// A soft footfall: a low thump of filtered noise.
Buf Step() {
    const int n = kRate / 4;
    Buf b(static_cast<size_t>(n));
    float lp = 0.f;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        lp += 0.08f * (Noise() - lp);
        b[static_cast<size_t>(i)] =
            (lp * 2.f + 0.6f * std::sin(2 * kPi * 70.f * t)) * std::exp(-t * 28.f) * 0.7f;
    }
    return b;
}

Buf Join(std::initializer_list<Buf> parts, float gap) {
    Buf out;
    for (const Buf& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
        out.insert(out.end(), static_cast<size_t>(gap * kRate), 0.f);
    }
    return out;
}

bool Write(const std::string& path, const Buf& b) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "animalsounds: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    double quality = 0.3;
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    Buf clipped(b);
    for (float& s : clipped) s = std::clamp(s, -1.f, 1.f);
    sf_write_float(f, clipped.data(), static_cast<sf_count_t>(clipped.size()));
    sf_close(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: animalsounds <out folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    bool ok = Write(out + "/footstep.ogg", Join({Step(), Step()}, 0.2f));
    struct Family {
        const char* name;
        Voice v;
        bool attacks;
    } families[] = {
        {"growl", {70.f, 0.45f, 0.8f, 5.f}, true},      // boar, bear, bison, rhino, lion, cougar, wolf
        {"bleat", {320.f, 0.15f, 0.2f, 7.f}, true},     // deer, goat, antelope, elk, moose
        {"squeak", {900.f, 0.2f, 0.1f, 11.f}, true},    // rabbit, fox
        {"quack", {260.f, 0.35f, 0.6f, 3.f}, false},    // duck, pheasant
        {"screech", {1300.f, 0.3f, 0.3f, 9.f}, false},  // eagle, vulture
    };
    for (const auto& fam : families) {
        const std::string base = out + "/" + fam.name;
        ok &= Write(base + ".ogg",
                    Join({Cry(fam.v, 0.6f, 1.0f, 0.9f), Cry(fam.v, 0.45f, 1.05f, 0.85f, 0.6f)}, 0.1f));
        ok &= Write(base + "_hit.ogg", Cry(fam.v, 0.3f, 1.5f, 1.1f));
        ok &= Write(base + "_death.ogg", Cry(fam.v, 1.1f, 1.1f, 0.55f));
        if (fam.attacks)
            ok &= Write(base + "_attack.ogg",
                        Cry({fam.v.pitch * 0.8f, fam.v.noise + 0.2f, 1.f, 4.f}, 0.9f, 0.9f, 1.2f, 1.f));
    }
    return ok ? 0 : 1;
}
