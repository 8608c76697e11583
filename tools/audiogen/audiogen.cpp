// Generates every sound clip of the game into assets/Audio/<name>.ogg.
//
// Everything is synthesised here (noise, filters, oscillators, plucked strings, a small room
// reverb) except the spoken score calls, which espeak-ng reads at generation time. Each clip
// has its own fixed seed, so a rerun gives the same sounds. Built and run by tools/gen-audio.sh.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "services/AudioType.h"

namespace {

// Mono samples at this rate are the common format of the generators, filters and writer below.
// Times are given in seconds and turned into sample counts with it, so 0.5 s is 22050 samples.
constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
using Buf = std::vector<float>;

// ---- basics ---------------------------------------------------------------------------------

struct Rng {
    // Xorshift state, which must not be zero, because zero maps to itself and the generator would
    // return nothing else. The constructor multiplies and adds so that neighbouring seeds start
    // far apart; seed 0 becomes 12345.
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Dropping 8 bits leaves 24, which a float holds exactly. The largest value is
    // 16777215/16777216, so the result stays below 1; with all 32 bits, rounding could reach 1.
    float Uni() { return (Next() >> 8) * (1.0f / 16777216.0f); }  // [0,1)
    float Bi() { return Uni() * 2.0f - 1.0f; }
    float Range(float a, float b) { return a + (b - a) * Uni(); }
};

// Rounds down but gives at least one sample, so buffers sized with it are not empty and divisions
// by their length are valid. N(0) is 1.
int N(float sec) { return std::max(1, static_cast<int>(sec * kRate)); }

// Adds src into dst from `at` seconds on, growing dst with silence when src runs past its end.
// Mixing 100 samples at 0.5 s into an empty buffer makes it 22150 long. `at` must not be negative,
// and the two must be different buffers, since dst may be reallocated while src is read.
void Mix(Buf& dst, const Buf& src, float at, float gain = 1.0f) {
    int off = static_cast<int>(at * kRate);
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * gain;
}

// Takes one draw from rng for each sample, so changing a length here also changes whatever is
// drawn later from the same generator.
Buf Noise(float sec, Rng& rng) {
    Buf b(N(sec));
    for (float& x : b) x = rng.Bi();
    return b;
}

// Attack then exponential decay with time constant tau.
void EnvExp(Buf& b, float attack, float tau) {
    // The decay is counted from the end of the attack. With attack 0.001 and tau 0.05 the level is
    // 1 at 1 ms and about 0.37 at 51 ms. It does not reach zero by itself, so a short buffer needs
    // a fade as well. A zero attack starts at full level without dividing.
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
        b[i] *= a * std::exp(-std::max(0.0f, t - attack) / tau);
    }
}

// Rise to 1 at `peak` (fraction of the length), fall to 0 at the end, smooth.
void EnvSwell(Buf& b, float peak) {
    size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        float u = static_cast<float>(i) / n;
        // e is a straight ramp up and down, and the next line bends it into an S curve with flat
        // ends and a flat top. With peak 0.4, both u = 0.2 and u = 0.7 give e = 0.5 and a level of
        // 0.5.
        float e = u < peak ? u / peak : (1.0f - u) / (1.0f - peak);
        b[i] *= e * e * (3 - 2 * e);
    }
}

void FadeOut(Buf& b, float sec) {
    // A fade longer than the buffer is cut to the buffer's length, and an empty buffer is left as
    // it is. The ramp runs from 1 down to 1/n on the last sample.
    int n = std::min<int>(N(sec), b.size());
    for (int i = 0; i < n; ++i) b[b.size() - n + i] *= static_cast<float>(n - i) / n;
}

void Gain(Buf& b, float g) {
    for (float& x : b) x *= g;
}

void Normalize(Buf& b, float peak) {
    // The tiny starting value avoids a division by zero: a silent buffer is multiplied by a large
    // number and stays silent. Quiet buffers are raised as well as loud ones lowered; a loudest
    // sample of 1.4 with peak 0.7 gives a gain of 0.5.
    float m = 1e-9f;
    for (float x : b) m = std::max(m, std::fabs(x));
    Gain(b, peak / m);
}

void SoftClip(Buf& b, float drive) {
    // Dividing by this keeps an input of 1 at 1. With drive 2.2, quiet samples gain about 2.25
    // times while loud ones level off near 1.025, so the layers of a sum are squeezed together
    // rather than cut flat. The drive must not be zero.
    float norm = std::tanh(drive);
    for (float& x : b) x = std::tanh(x * drive) / norm;
}

// RBJ biquad.
struct Biquad {
    // The defaults pass the input through unchanged. z1 and z2 are the filter's memory between
    // samples, and the rest are coefficients already divided by a0.
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad Make(int kind, float freq, float q) {  // 0 low, 1 high, 2 band
        Biquad f;
        // Keeps the frequency between 20 and 19845 Hz. The formulas lose their meaning at half the
        // sample rate, where the sine, and with it alpha, falls to zero.
        freq = std::clamp(freq, 20.0f, kRate * 0.45f);
        float w = 2 * kPi * freq / kRate, c = std::cos(w), s = std::sin(w), alpha = s / (2 * q);
        float a0 = 1 + alpha;
        if (kind == 0) {
            f.b0 = (1 - c) / 2, f.b1 = 1 - c, f.b2 = (1 - c) / 2;
        } else if (kind == 1) {
            f.b0 = (1 + c) / 2, f.b1 = -(1 + c), f.b2 = (1 + c) / 2;
        } else {
            // This band-pass form has gain 1 at its centre whatever q is, so a narrower band takes
            // away more of a noise's energy and sounds quieter.
            f.b0 = alpha, f.b1 = 0, f.b2 = -alpha;
        }
        f.a1 = -2 * c, f.a2 = 1 - alpha;
        // Scaling by a0 once here saves Step a division on each sample.
        f.b0 /= a0, f.b1 /= a0, f.b2 /= a0, f.a1 /= a0, f.a2 /= a0;
        return f;
    }
    // The order matters: y uses the old z1, then z1 takes the old z2, and only then is z2
    // replaced.
    float Step(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    // Filters in place and carries on from the current memory. The three helpers below build a new
    // filter for each call, so they start from silence and two calls on one buffer simply give a
    // steeper slope.
    void Run(Buf& b) {
        for (float& x : b) x = Step(x);
    }
};

void LowPass(Buf& b, float f, float q = 0.707f) { Biquad::Make(0, f, q).Run(b); }
void HighPass(Buf& b, float f, float q = 0.707f) { Biquad::Make(1, f, q).Run(b); }
void BandPass(Buf& b, float f, float q) { Biquad::Make(2, f, q).Run(b); }

// Sine with exponential decay; freq may glide from f0 to f1 over the clip.
Buf Ping(float f0, float sec, float tau, float f1 = -1, float attack = 0.001f) {
    // A negative f1 means a steady pitch. Both frequencies must be above zero because the glide
    // divides by f0.
    if (f1 < 0) f1 = f0;
    Buf b(N(sec));
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float u = static_cast<float>(i) / b.size();
        // The glide moves by equal ratios, as the ear hears pitch. From 90 to 45 Hz it is at about
        // 63.6 Hz halfway, not 67.5. The phase is summed sample by sample, so a changing frequency
        // causes no jump in the wave.
        float f = f0 * std::pow(f1 / f0, u);
        ph += 2 * kPi * f / kRate;
        b[i] = static_cast<float>(std::sin(ph));
    }
    EnvExp(b, attack, tau);
    FadeOut(b, std::min(0.02f, sec * 0.25f));  // no click where the buffer ends
    return b;
}

// Inharmonic struck metal: partials at the given ratios, higher ones dying faster.
Buf Metal(float base, const std::vector<float>& ratios, float sec, float tau, Rng& rng) {
    Buf out(N(sec), 0.0f);
    for (size_t k = 0; k < ratios.size(); ++k) {
        // Each partial is put up to half a percent off its ratio so that repeated hits differ. The
        // draw comes before the skip below, so a skipped partial still uses up one number.
        float f = base * ratios[k] * rng.Range(0.995f, 1.005f);
        // A partial over half the sample rate would fold back as a false lower tone. Base 880 with
        // ratio 13.3 lies near 11700 Hz and is kept.
        if (f > kRate * 0.45f) continue;
        // Partial 0 keeps the full tau and level; partial 2 gets tau / 2.2 and half the level.
        Mix(out, Ping(f, sec, tau / (1.0f + 0.6f * k)), 0, 1.0f / (1.0f + 0.5f * k));
    }
    return out;
}

// Karplus-Strong plucked string.
Buf Pluck(float freq, float sec, Rng& rng, float damp = 0.996f, float bright = 0.5f) {
    // The length of the delay line sets the pitch, rounded to whole samples: 440 Hz gives 100
    // samples, which is nearer 441 Hz. At least two are needed so that a sample has a different
    // neighbour to blend with.
    int period = std::max(2, static_cast<int>(kRate / freq));
    Buf line(period);
    // The pluck itself is noise: the first period of the output is this line unchanged, and each
    // later trip round it is smoother and quieter.
    for (float& x : line) x = rng.Bi();
    Buf out(N(sec));
    int p = 0;
    float last = 0;
    for (float& x : out) {
        float cur = line[p];
        float next = line[(p + 1) % period];
        // Blending with the neighbour dulls the string over time, and bright = 1 turns the blend
        // off. With bright 0.3 the mix is 0.65 of cur and 0.35 of next. damp must stay below 1 for
        // the note to die; it acts once per period, so high notes fade sooner.
        float v = damp * (bright * cur + (1 - bright) * 0.5f * (cur + next));
        line[p] = v;
        x = cur;
        last = cur;
        p = (p + 1) % period;
    }
    (void)last;
    FadeOut(out, 0.02f);
    return out;
}

enum class Wave { Sine, Triangle, Saw, Square };

float Osc(Wave w, double ph) {
    // The phase is counted in cycles, not in radians as in Ping. Only the fraction is used, so
    // callers can let it grow without wrapping it.
    double u = ph - std::floor(ph);
    switch (w) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2 * kPi * u));
        case Wave::Triangle:
            return static_cast<float>(u < 0.5 ? 4 * u - 1 : 3 - 4 * u);
        case Wave::Saw:
            return static_cast<float>(2 * u - 1);
        case Wave::Square:
            return u < 0.5 ? 1.0f : -1.0f;
    }
    return 0;
}

// A held note with attack/release, optional vibrato.
Buf Note(Wave w, float freq, float sec, float attack, float release, float vibrato = 0, float detune = 0) {
    Buf b(N(sec));
    // The second oscillator starts 0.3 of a cycle ahead so that a detuned pair does not begin in
    // step.
    double ph = 0, ph2 = 0.3;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float f = freq * (1 + vibrato * std::sin(2 * kPi * 5.5f * t));
        ph += f / kRate;
        ph2 += f * (1 + detune) / kRate;
        // Two voices slightly apart beat against each other and sound wider. A detune of 0.004 at
        // 440 Hz makes the fundamental beat about 1.8 times a second. Averaging keeps the level
        // within the range of one voice.
        float v = detune != 0 ? 0.5f * (Osc(w, ph) + Osc(w, ph2)) : Osc(w, ph);
        // The attack and release ramps are multiplied, so a note shorter than both together never
        // reaches full level.
        float env = std::min(1.0f, t / attack) * std::min(1.0f, (sec - t) / release);
        b[i] = v * std::max(0.0f, env);
    }
    return b;
}

// Note 69 is 440 Hz and 12 steps double the frequency, so 60 is about 261.6 Hz and 81 is 880 Hz.
float Midi(float m) { return 440.0f * std::pow(2.0f, (m - 69) / 12.0f); }

// Bell-like tone: sine plus a few bright partials.
Buf Bell(float freq, float sec, float tau) {
    // The upper partials die faster than the fundamental, so the tone starts bright and ends as a
    // plain sine. The sum can exceed 1, which callers settle with a gain or a final Normalize.
    Buf b = Ping(freq, sec, tau);
    Mix(b, Ping(freq * 2.0f, sec, tau * 0.5f), 0, 0.35f);
    Mix(b, Ping(freq * 3.01f, sec, tau * 0.3f), 0, 0.18f);
    Mix(b, Ping(freq * 4.2f, sec, tau * 0.2f), 0, 0.08f);
    return b;
}

// Small Schroeder room: four combs into two all-passes, mixed with the dry signal.
void Reverb(Buf& b, float mix, float size = 1.0f, float tailSec = 0.6f) {
    // The room needs space to ring out, so the clip gets longer with each call, by one sample even
    // when tailSec is 0.
    b.resize(b.size() + N(tailSec), 0.0f);
    // Delays in samples, about 32 to 37 ms at size 1. They differ so that the repeats of the four
    // combs do not fall together and ring as one note.
    const int combs[4] = {1557, 1617, 1491, 1422};
    const int aps[2] = {225, 556};
    Buf wet(b.size(), 0.0f);
    for (int c : combs) {
        // size stretches the combs only and must leave at least one sample of delay. At 0.6 the
        // first comb shrinks from 1557 to 934 samples.
        int d = static_cast<int>(c * size);
        Buf line(d, 0.0f);
        int p = 0;
        float lp = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            float y = line[p];
            // Smoothing inside the loop makes high tones die sooner than low ones. Its gain is at
            // most 1, so the factor 0.80 below sets the loop gain under 1 and the tail must fade;
            // a factor of 1 or more could let it grow without end.
            lp = 0.7f * y + 0.3f * lp;
            line[p] = b[i] + lp * 0.80f;
            wet[i] += y * 0.25f;
            p = (p + 1) % d;
        }
    }
    for (int a : aps) {
        Buf line(a, 0.0f);
        int p = 0;
        for (float& x : wet) {
            float y = line[p];
            // The same 0.5 is added on the way in and subtracted on the way out. That pairing
            // makes this an all-pass, which smears the echoes in time without colouring them;
            // changing one factor alone would break it.
            float in = x + y * 0.5f;
            line[p] = in;
            x = y - 0.5f * in;
            p = (p + 1) % a;
        }
    }
    // The dry part is lowered by only half the mix: at 0.3 it is 0.85 dry plus 0.3 wet.
    for (size_t i = 0; i < b.size(); ++i) b[i] = b[i] * (1 - mix * 0.5f) + wet[i] * mix;
}

// Distant echoes, as off a tree line, each darker than the last.
void Echo(Buf& b, float delay, int count, float fall, float cutoff) {
    // The echoes are made from this copy of the dry sound. Working from b would echo the echoes
    // already mixed in. Echo k passes the low-pass k times, so with fall 0.45 the levels are 0.45,
    // about 0.20 and about 0.09.
    Buf src = b;
    for (int k = 1; k <= count; ++k) {
        Buf e = src;
        for (int j = 0; j < k; ++j) LowPass(e, cutoff);
        Mix(b, e, delay * k, std::pow(fall, static_cast<float>(k)));
    }
}

void TrimSilence(Buf& b, float threshold = 0.0006f) {
    // The threshold is an absolute level, so calling this before or after Normalize cuts at
    // different points. The callers below trim first and normalize afterwards.
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < threshold) --end;
    // Keeps at least 882 samples, so a silent clip becomes 20 ms of silence instead of an empty
    // buffer. A shorter clip is padded to that length.
    b.resize(std::max<size_t>(end, N(0.02f)));
    // The cut can land on a sample that is not quite zero, and the fade hides the step.
    FadeOut(b, 0.01f);
}

// ---- mechanical parts ------------------------------------------------------------------------

// A sharp metal click: a burst of bright noise and two short resonances.
Buf Click(Rng& rng, float bright = 3200, float body = 900, float gain = 1.0f) {
    Buf n = Noise(0.012f, rng);
    BandPass(n, bright, 1.5f);
    EnvExp(n, 0.0003f, 0.0025f);
    Buf out = n;
    Gain(out, 2.5f);
    // Both resonances are moved by up to 10 percent, so two clicks with the same arguments in one
    // clip do not sound identical.
    Mix(out, Ping(bright * rng.Range(0.9f, 1.1f), 0.05f, 0.006f), 0, 0.5f);
    Mix(out, Ping(body * rng.Range(0.9f, 1.1f), 0.08f, 0.015f), 0, 0.4f);
    Gain(out, gain);
    return out;
}

// Metal sliding on metal.
Buf Slide(Rng& rng, float sec, float centre = 2200, float gain = 0.35f) {
    Buf n = Noise(sec, rng);
    BandPass(n, centre, 0.9f);
    EnvSwell(n, 0.4f);
    // The level ripples between 0.4 and 1.0 about 77 times a second, which roughens the even hiss.
    for (size_t i = 0; i < n.size(); ++i) n[i] *= 0.7f + 0.3f * std::sin(i * 0.011f);  // grain
    Gain(n, gain);
    return n;
}

// A magazine or shell seating: low thud plus click.
Buf Thunk(Rng& rng, float gain = 1.0f) {
    Buf n = Noise(0.08f, rng);
    LowPass(n, 700);
    EnvExp(n, 0.0005f, 0.015f);
    Gain(n, 2.0f);
    Mix(n, Ping(170, 0.12f, 0.03f, 120), 0, 0.7f);
    Mix(n, Click(rng, 2600, 700, 0.6f), 0.002f);
    Gain(n, gain);
    return n;
}

// ---- gunshots --------------------------------------------------------------------------------

struct ShotParams {
    // The helpers below fill these fields by position, so a new or moved field has to be matched
    // in all four of them.
    float cutoff;  // body brightness
    float decay;   // body decay, s
    float thump;   // low punch, Hz
    float crack;   // supersonic crack level
    float length;  // s
    float room;    // reverb mix
    float echo;    // distant echo level (0 = none)
    float mech;    // action cycling click level
};

// Stacks a crack, a noise body, a falling thump and sometimes an action click, then treats the sum
// as one sound. The random draws follow this order, so moving a layer changes the noise of the
// ones after it.
Buf Gunshot(const ShotParams& p, Rng& rng) {
    Buf out(N(p.length), 0.0f);
    Buf crack = Noise(0.02f, rng);
    HighPass(crack, 2500);
    EnvExp(crack, 0.0002f, 0.003f);
    Mix(out, crack, 0, 1.6f * p.crack);

    Buf body = Noise(p.length * 0.7f, rng);
    LowPass(body, p.cutoff);
    // The second pass makes the slope above the cutoff steeper than one filter can.
    LowPass(body, p.cutoff * 1.5f);
    EnvExp(body, 0.0008f, p.decay);
    Mix(out, body, 0, 2.2f);

    // The pitch falls from 2.2 to 0.8 times the thump value. At 120 Hz that is 264 Hz down to 96
    // Hz.
    Mix(out, Ping(p.thump * 2.2f, 0.4f, p.decay * 1.2f, p.thump * 0.8f, 0.0015f), 0, 1.3f);

    // The click waits until the body has mostly faded: with decay 0.055 it comes at about 0.097 s.
    // Shotguns and rifles pass 0 here and have their action sounds as separate clips.
    if (p.mech > 0) Mix(out, Click(rng, 3000, 800, p.mech), p.decay * 1.4f + 0.02f);
    // The layers add up to well over 1, and this binds them together. It comes before echo and
    // room so that the quiet repeats are copies of the finished shot and are not distorted along
    // with it.
    SoftClip(out, 2.2f);
    if (p.echo > 0) Echo(out, 0.28f, 3, p.echo, 1800);
    Reverb(out, p.room, 1.2f, 0.5f);
    TrimSilence(out);
    FadeOut(out, 0.08f);
    // Normalizing last gives the shots the same peak, however much the layers, echo and room
    // added.
    Normalize(out, 0.7f);
    return out;
}

// The index of the shot helpers counts from 0. A higher one gives a brighter, longer body and a
// lower thump, so the guns of a class differ by small, even steps.
ShotParams PistolShot(int i) {
    return {3800.0f + 400 * i, 0.055f + 0.01f * i, 120.0f - 8 * i, 0.6f, 0.55f, 0.25f, 0.0f, 0.35f};
}
ShotParams SmgShot(int i) {
    return {4600.0f + 350 * i, 0.04f + 0.006f * i, 135.0f - 6 * i, 0.5f, 0.32f, 0.18f, 0, 0.2f};
}
ShotParams ShotgunShot(int i) {
    return {1900.0f + 220 * i, 0.16f + 0.02f * i, 72.0f - 3 * i, 0.4f, 1.0f, 0.35f, 0.25f, 0};
}
ShotParams RifleShot(int i) {
    return {3000.0f + 180 * i, 0.11f + 0.012f * i, 62.0f - 2 * i, 1.0f, 1.7f, 0.3f, 0.45f, 0};
}

// ---- reloads and actions ------------------------------------------------------------------------

Buf Sequence(const std::vector<std::pair<float, Buf>>& parts, float room = 0.12f) {
    Buf out;
    for (const auto& [at, b] : parts) Mix(out, b, at);
    Reverb(out, room, 0.6f, 0.2f);
    TrimSilence(out);
    Normalize(out, 0.8f);
    return out;
}

Buf PistolReload(Rng& rng, int i) {
    // The reload index counts from 1, unlike the shot index. The first two parts keep their times
    // and the later ones are stretched: gun 4 has s = 1.2, which moves the last click from 1.02 s
    // to about 1.22 s.
    float s = 1.0f + 0.05f * i;
    return Sequence({{0.02f, Click(rng, 3400, 1000, 0.8f)},
                     {0.08f, Slide(rng, 0.16f, 1800)},
                     {0.50f * s, Slide(rng, 0.10f, 1600)},
                     {0.60f * s, Thunk(rng)},
                     {0.85f * s, Slide(rng, 0.08f, 2600, 0.5f)},
                     {0.92f * s, Click(rng, 3000, 850)},
                     {1.02f * s, Click(rng, 2600, 700, 1.1f)}});
}

Buf SmgReload(Rng& rng, int i) {
    float s = 1.0f + 0.04f * i;
    return Sequence({{0.02f, Click(rng, 3000, 900, 0.8f)},
                     {0.06f, Slide(rng, 0.2f, 1500)},
                     {0.62f * s, Slide(rng, 0.12f, 1400)},
                     {0.74f * s, Thunk(rng, 1.1f)},
                     {1.05f * s, Click(rng, 2800, 800, 0.9f)},
                     {1.10f * s, Slide(rng, 0.12f, 2400, 0.5f)},
                     {1.24f * s, Click(rng, 2400, 650, 1.2f)}});
}

Buf ShotgunReload(Rng& rng, int i) {
    std::vector<std::pair<float, Buf>> parts;
    // Odd guns load three shells and even ones two. Shells are 0.32 s apart, and each thunk starts
    // where its slide ends.
    int shells = 2 + i % 2;
    for (int k = 0; k < shells; ++k) {
        float t = 0.05f + 0.32f * k;
        parts.push_back({t, Slide(rng, 0.09f, 1200, 0.25f)});
        parts.push_back({t + 0.09f, Thunk(rng, 0.9f)});
    }
    return Sequence(parts);
}

Buf ShotgunPump(Rng& rng, int i) {
    // Here s stretches the slides as well as the start times, so a slower pump still has its thunk
    // and closing click at the end of each stroke.
    float s = 1.0f + 0.05f * i;
    return Sequence({{0.02f, Click(rng, 2400, 600, 0.9f)},
                     {0.03f, Slide(rng, 0.14f * s, 1300, 0.6f)},
                     {0.17f * s, Thunk(rng, 1.1f)},
                     {0.30f * s, Slide(rng, 0.12f * s, 1500, 0.6f)},
                     {0.43f * s, Click(rng, 2200, 550, 1.3f)}});
}

Buf BoltCycle(Rng& rng, float s) {
    return Sequence({{0.02f, Click(rng, 2800, 700, 0.8f)},
                     {0.10f * s, Slide(rng, 0.15f * s, 2000, 0.5f)},
                     {0.26f * s, Click(rng, 3200, 900, 0.9f)},
                     {0.40f * s, Slide(rng, 0.13f * s, 2200, 0.5f)},
                     {0.54f * s, Click(rng, 2500, 650, 1.1f)},
                     {0.64f * s, Click(rng, 3000, 800, 0.7f)}});
}

Buf RifleReload(Rng& rng, int i) {
    // The first click and the last two use the same tones and levels as the matching clicks in
    // BoltCycle, so both clips sound like one weapon. Change them together.
    float s = 1.0f + 0.03f * i;
    return Sequence({{0.02f, Click(rng, 2800, 700, 0.8f)},
                     {0.10f, Slide(rng, 0.16f, 2000, 0.45f)},
                     {0.55f * s, Slide(rng, 0.12f, 1400)},
                     {0.68f * s, Thunk(rng, 1.2f)},
                     {1.00f * s, Slide(rng, 0.14f, 2200, 0.45f)},
                     {1.15f * s, Click(rng, 2500, 650, 1.1f)},
                     {1.26f * s, Click(rng, 3000, 800, 0.7f)}});
}

Buf AimRaise(Rng& rng) {
    Buf cloth = Noise(0.3f, rng);
    BandPass(cloth, 900, 0.6f);
    EnvSwell(cloth, 0.5f);
    Gain(cloth, 0.4f);
    return Sequence({{0.0f, cloth}, {0.24f, Click(rng, 3600, 1200, 0.5f)}});
}

// ---- impacts ------------------------------------------------------------------------------------

Buf Finish(Buf b, float room = 0.15f, float peak = 0.85f) {
    // Common ending for many clips. The reverb adds the tail, the trim removes what cannot be
    // heard of it, and the peak is set last so that neither step changes it. b is the function's
    // own copy.
    Reverb(b, room, 0.8f, 0.3f);
    TrimSilence(b);
    Normalize(b, peak);
    return b;
}

Buf FruitBreak(Rng& rng) {
    Buf out = Noise(0.25f, rng);
    LowPass(out, 900);
    EnvExp(out, 0.002f, 0.06f);
    Gain(out, 1.5f);
    // Wet pops with falling pitch fill the first 0.2 s, and quieter drips follow up to 0.45 s.
    for (int k = 0; k < 7; ++k)
        Mix(out, Ping(rng.Range(500, 900), 0.06f, 0.012f, rng.Range(150, 250)), rng.Range(0.0f, 0.2f), 0.5f);
    for (int k = 0; k < 4; ++k)
        Mix(out, Ping(rng.Range(900, 1400), 0.04f, 0.008f, 400), rng.Range(0.2f, 0.45f), 0.2f);
    return Finish(out);
}

Buf WoodCrack(Rng& rng, float base, int pieces) {
    Buf out;
    for (int k = 0; k < pieces; ++k) {
        Buf n = Noise(0.05f, rng);
        BandPass(n, rng.Range(base * 2, base * 5), 1.2f);
        EnvExp(n, 0.0005f, 0.008f);
        // The factor (k > 0) puts the first splinter at time zero so the clip starts at once. The
        // others land at random in the next 0.18 s.
        Mix(out, n, rng.Range(0.0f, 0.18f) * (k > 0), 2.0f);
    }
    Mix(out, Ping(base, 0.25f, 0.05f), 0, 0.8f);
    Mix(out, Ping(base * 2.3f, 0.2f, 0.03f), 0, 0.4f);
    return Finish(out);
}

Buf Knock(Rng& rng, float base) {
    // The pitch sags by 8 percent while the knock rings. A second tone at 2.6 times the base and a
    // short noise burst add the hard contact.
    Buf out = Ping(base, 0.3f, 0.045f, base * 0.92f);
    Mix(out, Ping(base * 2.6f, 0.2f, 0.02f), 0, 0.5f);
    Buf n = Noise(0.04f, rng);
    BandPass(n, base * 4, 1.0f);
    EnvExp(n, 0.0003f, 0.006f);
    Mix(out, n, 0, 1.2f);
    return Finish(out, 0.12f);
}

Buf GlassShatter(Rng& rng, float sec) {
    Buf out = Noise(0.4f, rng);
    HighPass(out, 3000);
    EnvExp(out, 0.001f, 0.08f);
    for (int k = 0; k < 40; ++k) {
        // The power crowds the shards towards the start: a draw of 0.5 becomes 0.29 of sec, so
        // half of them tend to fall in the first 0.2 s of a 0.7 s clip. Later shards are also
        // quieter.
        float t = sec * std::pow(rng.Uni(), 1.8f);
        float f = rng.Range(2500, 7500);
        Mix(out, Ping(f, 0.15f, rng.Range(0.015f, 0.06f)), t, rng.Range(0.15f, 0.5f) * (1.0f - t / sec));
    }
    // Knock returns a finished clip with its own room and a peak of 0.85, so this adds a dull thud
    // peaking at about 0.34.
    Mix(out, Knock(rng, 300), 0, 0.4f);
    return Finish(out, 0.2f);
}

Buf MetalHit(Rng& rng, float base, float tau, float sec, bool wobble) {
    // The ratios are close to those of a free metal bar, whose overtones are not whole multiples;
    // whole ones would sound like a string or a pipe.
    Buf out = Metal(base, {1.0f, 2.76f, 5.40f, 8.93f, 13.3f}, sec, tau, rng);
    if (wobble)
        for (size_t i = 0; i < out.size(); ++i)
            out[i] *= 0.75f + 0.25f * std::sin(2 * kPi * 6.0f * i / kRate);
    // Mixed in after the wobble so that the strike itself stays sharp.
    Mix(out, Click(rng, 4000, base * 2, 1.2f), 0);
    return Finish(out, 0.15f);
}

Buf ConcreteHit(Rng& rng) {
    Buf out = Noise(0.2f, rng);
    LowPass(out, 650);
    EnvExp(out, 0.0005f, 0.04f);
    Gain(out, 2.0f);
    // Thirty tiny grains scatter up to 0.35 s, past the end of the 0.2 s thud, like debris coming
    // down.
    for (int k = 0; k < 30; ++k) {
        Buf g = Noise(0.01f, rng);
        HighPass(g, 2500);
        EnvExp(g, 0.0002f, 0.002f);
        Mix(out, g, rng.Range(0.01f, 0.35f), rng.Range(0.1f, 0.4f));
    }
    return Finish(out);
}

Buf Ricochet(Rng& rng, float base) {
    Buf out = MetalHit(rng, base, 0.12f, 0.5f, false);
    Buf whine = Note(Wave::Sine, 1.0f, 0.45f, 0.01f, 0.2f);
    double ph = 0;
    for (size_t i = 0; i < whine.size(); ++i) {
        float u = static_cast<float>(i) / whine.size();
        // Slides by equal ratios from 2600 to 1100 Hz and passes about 1690 Hz halfway. The level
        // below rises over the first thirtieth of the sound, 15 ms, and then falls steadily to the
        // end.
        float f = 2600 * std::pow(1100.0f / 2600.0f, u);
        ph += f / kRate;
        whine[i] = std::sin(2 * kPi * ph) * (1 - u) * std::min(1.0f, u * 30);
    }
    Mix(out, whine, 0.03f, 0.35f);
    return Finish(out, 0.2f);
}

// ---- music and jingles ---------------------------------------------------------------------

Buf Arpeggio(const std::vector<float>& midis, float step, float tail, float tau, float gain = 0.6f) {
    Buf out;
    // tail is the length of one note and step the distance between starts. The callers use tails
    // much longer than the step, so the notes ring over one another.
    for (size_t k = 0; k < midis.size(); ++k) Mix(out, Bell(Midi(midis[k]), tail, tau), step * k, gain);
    return out;
}

Buf Chord(Wave w, const std::vector<float>& midis, float sec, float attack, float release, float cutoff) {
    Buf out(N(sec), 0.0f);
    // Slight vibrato and detune make the held notes sound like several players. The low-pass then
    // runs once over the sum and takes the edge off saw waves.
    for (float m : midis) Mix(out, Note(w, Midi(m), sec, attack, release, 0.003f, 0.004f), 0, 0.3f);
    LowPass(out, cutoff);
    return out;
}

Buf Victory(Rng& rng) {
    Buf out = Arpeggio({60, 64, 67, 72, 76}, 0.11f, 1.2f, 0.35f);
    // The chord enters at 0.58 s, after the fifth arpeggio note at 0.44 s, as if it were the next
    // beat.
    Mix(out, Chord(Wave::Saw, {60, 64, 67, 72}, 1.4f, 0.02f, 0.8f, 2500), 0.58f, 0.8f);
    Mix(out, Bell(Midi(84), 1.5f, 0.5f), 0.58f, 0.4f);
    for (int k = 0; k < 12; ++k)
        Mix(out, Ping(rng.Range(3000, 6000), 0.2f, 0.05f), 0.6f + rng.Range(0, 0.8f), 0.08f);
    return Finish(out, 0.3f, 0.8f);
}

Buf Defeat() {
    Buf out;
    // Four falling semitones. The first three last 0.32 s and start 0.34 s apart, leaving a small
    // gap; the last is held for 1.2 s and wavers.
    const float notes[4] = {67, 66, 65, 64};
    for (int k = 0; k < 4; ++k) {
        float len = k == 3 ? 1.2f : 0.32f;
        Buf n = Note(Wave::Triangle, Midi(notes[k] - 12), len, 0.02f, k == 3 ? 0.8f : 0.08f,
                     k == 3 ? 0.012f : 0.0f);
        Mix(n, Note(Wave::Sine, Midi(notes[k]), len, 0.02f, k == 3 ? 0.8f : 0.08f), 0, 0.5f);
        LowPass(n, 1800);
        Mix(out, n, 0.34f * k, 0.7f);
    }
    return Finish(out, 0.3f, 0.7f);
}

Buf Coins(Rng& rng, int count, float spacing) {
    Buf out;
    for (int k = 0; k < count; ++k) {
        // The overtones are multiples of this one draw, so a coin stays in tune with itself while
        // the coins differ from each other.
        float f = rng.Range(2600, 3400);
        Buf c = Ping(f, 0.3f, 0.07f);
        Mix(c, Ping(f * 2.41f, 0.2f, 0.04f), 0, 0.5f);
        Mix(c, Ping(f * 1.5f, 0.2f, 0.05f), 0.012f, 0.5f);
        Mix(out, c, k * spacing + rng.Range(0, 0.015f), 0.5f);
    }
    return Finish(out, 0.2f, 0.7f);
}

// Does not go through Finish, because a room tail would blur such a short response to a press.
Buf UiClick(Rng& rng) {
    Buf out = Ping(1400, 0.05f, 0.008f, 900);
    Buf n = Noise(0.01f, rng);
    BandPass(n, 4000, 2.0f);
    EnvExp(n, 0.0002f, 0.0015f);
    Mix(out, n, 0, 0.6f);
    TrimSilence(out);
    Normalize(out, 0.6f);
    return out;
}

Buf Switch(Rng& rng) {
    Buf sw = Noise(0.12f, rng);
    BandPass(sw, 2500, 0.8f);
    // The hiss peaks at about 0.084 s and leads into the click at 0.11 s.
    EnvSwell(sw, 0.7f);
    Gain(sw, 0.5f);
    Mix(sw, Ping(700, 0.1f, 0.03f, 1300), 0.02f, 0.5f);
    Mix(sw, Click(rng, 3500, 1200, 0.6f), 0.11f);
    return Finish(sw, 0.1f, 0.7f);
}

Buf Star() {
    Buf out = Bell(Midi(88), 1.0f, 0.35f);
    Mix(out, Bell(Midi(95), 1.0f, 0.4f), 0.09f, 0.8f);
    Mix(out, Bell(Midi(100), 0.8f, 0.3f), 0.18f, 0.4f);
    return Finish(out, 0.3f, 0.75f);
}

Buf Trophy(Rng& rng) {
    Buf out = Arpeggio({72, 76, 79, 84, 88, 91}, 0.07f, 1.0f, 0.3f, 0.5f);
    Mix(out, Chord(Wave::Triangle, {72, 76, 79}, 1.0f, 0.05f, 0.6f, 3000), 0.35f, 0.8f);
    for (int k = 0; k < 16; ++k)
        Mix(out, Ping(rng.Range(4000, 8000), 0.15f, 0.04f), 0.3f + rng.Range(0, 0.9f), 0.07f);
    return Finish(out, 0.3f, 0.8f);
}

Buf RankUp() { return Finish(Arpeggio({67, 71, 74, 79}, 0.08f, 0.5f, 0.15f), 0.2f, 0.7f); }

Buf Purchase(Rng& rng) {
    Buf out = Click(rng, 2500, 600, 1.0f);
    Mix(out, Thunk(rng, 0.6f), 0.05f);
    Mix(out, Bell(Midi(84), 1.0f, 0.4f), 0.12f, 0.7f);
    Mix(out, Bell(Midi(88), 1.0f, 0.4f), 0.12f, 0.5f);
    // Coins is already finished with its own room, so its gain here applies to a peak of 0.7,
    // giving about 0.35.
    Mix(out, Coins(rng, 4, 0.05f), 0.2f, 0.5f);
    return Finish(out, 0.2f, 0.8f);
}

Buf PrizeWheel(Rng& rng) {
    Buf out;
    // The gap grows by 7 percent per click, from 45 ms to about 0.2 s, so the wheel seems to slow
    // down. About 23 clicks fit before 2.4 s, and the bell follows where the next one would have
    // come.
    float t = 0, gap = 0.045f;
    while (t < 2.4f) {
        Mix(out, Click(rng, 3800, 1500, 0.5f), t);
        t += gap;
        gap *= 1.07f;
    }
    Mix(out, Bell(Midi(84), 0.8f, 0.3f), t + 0.05f, 0.6f);
    return Finish(out, 0.15f, 0.75f);
}

Buf AmmoPickup(Rng& rng) {
    Buf out = Click(rng, 2800, 700, 0.8f);
    Mix(out, Click(rng, 3200, 800, 0.8f), 0.07f);
    Mix(out, Ping(Midi(79), 0.3f, 0.08f), 0.12f, 0.4f);
    Mix(out, Ping(Midi(86), 0.3f, 0.08f), 0.2f, 0.4f);
    return Finish(out, 0.15f, 0.75f);
}

Buf Death(Rng& rng) {
    Buf hit = Noise(0.5f, rng);
    LowPass(hit, 400);
    EnvExp(hit, 0.002f, 0.12f);
    Gain(hit, 2.0f);
    // Drops a full octave, from 90 to 45 Hz, under the muffled noise.
    Mix(hit, Ping(90, 1.2f, 0.35f, 45), 0, 1.0f);
    Buf drone = Chord(Wave::Saw, {45, 48, 51}, 1.4f, 0.05f, 1.0f, 900);
    Mix(hit, drone, 0.05f, 0.8f);
    return Finish(hit, 0.35f, 0.85f);
}

Buf Danger() {
    Buf out;
    for (int k = 0; k < 3; ++k) {
        // The alarm swaps between two tones six semitones apart, an uneasy interval. Each lasts
        // 0.14 s in a slot of 0.15 s; the chord below stacks the same interval twice.
        Buf a = Note(Wave::Square, Midi(76), 0.14f, 0.005f, 0.03f);
        Buf b = Note(Wave::Square, Midi(70), 0.14f, 0.005f, 0.03f);
        LowPass(a, 2500);
        LowPass(b, 2500);
        Mix(out, a, 0.3f * k, 0.25f);
        Mix(out, b, 0.3f * k + 0.15f, 0.25f);
    }
    Buf stab = Chord(Wave::Saw, {40, 46, 52}, 1.1f, 0.01f, 0.6f, 1400);
    for (size_t i = 0; i < stab.size(); ++i) stab[i] *= 0.7f + 0.3f * std::sin(2 * kPi * 9.0f * i / kRate);
    Mix(out, stab, 0, 1.0f);
    return Finish(out, 0.2f, 0.85f);
}

// Returns the raw swell without room or Normalize, because callers set its level and mix other
// sounds into it.
Buf Whoosh(Rng& rng, float sec) {
    Buf out = Noise(sec, rng);
    // Sweep in blocks to keep it cheap and smooth enough.
    Buf res(out.size(), 0.0f);
    const int block = 256;
    Biquad f = Biquad::Make(2, 500, 1.2f);
    for (size_t s = 0; s < out.size(); s += block) {
        float u = static_cast<float>(s) / out.size();
        // The centre rises from 500 to 3000 Hz in the middle and falls back. It is updated every
        // 256 samples, about 6 ms.
        Biquad nf = Biquad::Make(2, 500 + 2500 * std::sin(kPi * u), 1.2f);
        // A new filter starts with empty memory. Carrying the old memory over keeps the wave
        // continuous; without it there would be a click at each block.
        nf.z1 = f.z1, nf.z2 = f.z2;
        f = nf;
        for (size_t i = s; i < std::min(out.size(), s + block); ++i) res[i] = f.Step(out[i]);
    }
    EnvSwell(res, 0.45f);
    return res;
}

Buf CanClank(Rng& rng, float gain) {
    Buf out = Metal(1150, {1.0f, 1.93f, 3.2f, 4.7f}, 0.3f, 0.05f, rng);
    Mix(out, Click(rng, 4200, 1800, 0.8f), 0);
    Gain(out, gain);
    return out;
}

Buf CanOnFloor(Rng& rng) {
    Buf out = CanClank(rng, 1.0f);
    // The bounces come closer together and get quieter, at 0, 0.19 and 0.31 s, before the roll
    // takes over at 0.36 s.
    Mix(out, CanClank(rng, 0.55f), 0.19f);
    Mix(out, CanClank(rng, 0.3f), 0.31f);
    Buf roll = Noise(0.5f, rng);
    BandPass(roll, 1800, 2.0f);
    // Pulses the noise between silence and full level 23 times a second, like ridges passing over
    // the floor.
    for (size_t i = 0; i < roll.size(); ++i) roll[i] *= 0.5f + 0.5f * std::sin(2 * kPi * 23.0f * i / kRate);
    EnvSwell(roll, 0.2f);
    Mix(out, roll, 0.36f, 0.15f);
    return Finish(out, 0.15f, 0.75f);
}

Buf ThrowCan(Rng& rng) {
    Buf out = Whoosh(rng, 0.45f);
    Gain(out, 0.8f);
    Mix(out, Metal(1300, {1.0f, 2.1f}, 0.1f, 0.02f, rng), 0, 0.2f);
    return Finish(out, 0.1f, 0.6f);
}

// Soft wing beats of something passing in the dark: breathy pulses, no voice.
Buf Flutter(Rng& rng) {
    Buf out;
    for (int k = 0; k < 14; ++k) {
        Buf beat = Noise(0.06f, rng);
        BandPass(beat, rng.Range(500, 800), 0.8f);
        EnvSwell(beat, 0.3f);
        float u = k / 13.0f;
        // The beats swell from a level of 0.1 to about 1 in the middle and back, so something
        // seems to pass by. They start 75 ms apart and last 60 ms, which leaves a short pause
        // between them.
        Mix(out, beat, k * 0.075f, std::sin(kPi * u) * 0.9f + 0.1f);
    }
    return Finish(out, 0.35f, 0.45f);
}

// A calm, open loop for the menu: pads, plucked arpeggios, soft bass and a bell melody,
// 8 bars at 92 bpm. Rendered twice and the second pass kept, so the reverb tail wraps round
// the loop point without a seam.
Buf MenuLoop(Rng& rng) {
    // A beat is about 0.652 s and a bar 2.61 s, so the loop lasts about 20.9 s.
    const float beat = 60.0f / 92.0f, bar = 4 * beat;
    const int bars = 8;
    const float loopLen = bars * bar;
    // Cmaj7 - Am7 - Fmaj7 - G6, twice.
    const std::vector<std::vector<float>> chords = {
        {48, 55, 59, 64}, {45, 52, 55, 60}, {41, 48, 52, 57}, {43, 50, 52, 59}};
    // One row for each bar and one note for each beat, as note numbers; -1 is a rest.
    const float melody[8][4] = {{76, 79, 83, 79}, {76, 72, 74, 76}, {72, 77, 76, 74}, {74, 71, 72, 74},
                                {76, 79, 83, 84}, {83, 79, 76, 79}, {77, 76, 74, 72}, {71, 74, 72, -1}};
    // Room for both passes and one extra second, so that notes ringing past the last bar fit.
    Buf out(N(loopLen * 2 + 1), 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
        float base = pass * loopLen;
        for (int b = 0; b < bars; ++b) {
            const auto& c = chords[b % 4];
            float t0 = base + b * bar;
            // Uses the upper three chord notes an octave higher and leaves the lowest to the bass.
            // Each pad runs 0.3 s into the next bar, so one fades while the next rises.
            Buf pad = Chord(Wave::Triangle, {c[1] + 12, c[2] + 12, c[3] + 12}, bar + 0.3f, 0.4f, 0.5f, 1800);
            Mix(out, pad, t0, 0.35f);
            Mix(out, Note(Wave::Sine, Midi(c[0] - 12), bar * 0.5f, 0.02f, 0.3f), t0, 0.45f);
            // The second half of the bar plays the fifth, seven semitones above the root.
            Mix(out, Note(Wave::Sine, Midi(c[0] - 12 + 7), bar * 0.45f, 0.02f, 0.3f), t0 + bar * 0.5f, 0.35f);
            for (int e = 0; e < 8; ++e) {
                // Climbs the four chord notes and repeats them an octave higher. The first chord
                // gives 60, 67, 71, 76, then 72, 79, 83, 88.
                float m = c[(e % 4)] + (e >= 4 ? 12 : 0) + 12;
                Buf pl = Pluck(Midi(m), 0.9f, rng, 0.994f, 0.3f);
                LowPass(pl, 2800);
                Mix(out, pl, t0 + e * beat * 0.5f, 0.2f);
            }
            for (int e = 0; e < 4; ++e) {
                Buf sh = Noise(0.05f, rng);
                HighPass(sh, 7000);
                EnvExp(sh, 0.003f, 0.012f);
                Mix(out, sh, t0 + e * beat + beat * 0.5f, 0.05f);
            }
            for (int q = 0; q < 4; ++q) {
                float m = melody[b][q];
                if (m < 0) continue;
                Mix(out, Bell(Midi(m), beat * 1.6f, 0.45f), t0 + q * beat, 0.16f);
            }
        }
    }
    // Has to run before the cut below, so that the start of the second pass already holds the room
    // sound left by the end of the first.
    Reverb(out, 0.35f, 1.3f, 0.0f);
    Buf loop(out.begin() + N(loopLen), out.begin() + N(loopLen) + N(loopLen));
    Normalize(loop, 0.6f);
    return loop;
}

// ---- weather loops ---------------------------------------------------------------------------

// Makes a loop of `sec` seamless: renders `sec` + `fade`, then folds the overhang into the head
// with an equal-power crossfade.
Buf Seamless(const std::function<Buf(float)>& render, float sec, float fade) {
    // render must return about sec + fade seconds, and fade must not be longer than sec, because
    // the overhang is folded into the start of the loop.
    Buf b = render(sec + fade);
    int n = N(sec), f = N(fade);
    Buf loop(b.begin(), b.begin() + n);
    // Rounding can leave b one sample shorter than n + f, hence the second condition.
    for (int i = 0; i < f && n + i < static_cast<int>(b.size()); ++i) {
        float u = static_cast<float>(i) / f;
        // At i = 0 the result is b[n], the very sample that followed the last one of the loop, so
        // the wrap is continuous. Halfway both parts count 0.707, which keeps the loudness of
        // unrelated noise even; plain linear weights would dip there.
        loop[i] = loop[i] * std::sin(0.5f * kPi * u) + b[n + i] * std::cos(0.5f * kPi * u);
    }
    return loop;
}

// Steady rain on leaves: a soft hiss with dense, small drop ticks.
Buf Rain(Rng& rng) {
    return Seamless(
        [&rng](float sec) {
            Buf hiss = Noise(sec, rng);
            LowPass(hiss, 5000);
            HighPass(hiss, 400);
            Gain(hiss, 0.25f);
            // About 90 drops a second, or 1215 over the 13.5 s rendered here.
            int drops = static_cast<int>(sec * 90);
            for (int k = 0; k < drops; ++k) {
                Buf d = Noise(0.015f, rng);
                BandPass(d, rng.Range(1800, 6500), 2.5f);
                EnvExp(d, 0.0002f, 0.003f);
                // The latest start leaves room for the 15 ms drop, so the mix does not lengthen
                // the buffer.
                Mix(hiss, d, rng.Range(0.0f, sec - 0.02f), rng.Range(0.05f, 0.35f));
            }
            LowPass(hiss, 8000);
            return hiss;
        },
        12.0f, 1.5f);
}

// Wind over snow: low rushing noise that swells and eases, with a brighter gust now and then.
Buf Wind(Rng& rng) {
    return Seamless(
        [&rng](float sec) {
            Buf w = Noise(sec, rng);
            Buf out(w.size());
            Biquad f = Biquad::Make(0, 500, 0.9f);
            const int block = 256;
            for (size_t s = 0; s < w.size(); s += block) {
                float t = static_cast<float>(s) / kRate;
                // The two slow waves add up to a value between 0 and 1. It drives both the cutoff,
                // 250 to 950 Hz, and the level, 0.4 to 1, so stronger wind is brighter as well as
                // louder.
                float swell =
                    0.5f + 0.3f * std::sin(2 * kPi * 0.11f * t) + 0.2f * std::sin(2 * kPi * 0.27f * t + 1.3f);
                Biquad nf = Biquad::Make(0, 250 + 700 * swell, 0.9f);
                // As in Whoosh, the memory moves to the new filter so that block edges do not
                // click.
                nf.z1 = f.z1, nf.z2 = f.z2;
                f = nf;
                for (size_t i = s; i < std::min(w.size(), s + block); ++i)
                    out[i] = f.Step(w[i]) * (0.4f + 0.6f * swell);
            }
            return out;
        },
        14.0f, 2.0f);
}

// ---- speech ---------------------------------------------------------------------------------

Buf ReadWav(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // A file that cannot be opened gives an empty buffer, not an error.
    if (!f) return {};
    std::vector<float> raw(static_cast<size_t>(info.frames) * info.channels);
    sf_readf_float(f, raw.data(), info.frames);
    sf_close(f);
    Buf mono(info.frames);
    // Keeps the first channel only.
    for (sf_count_t i = 0; i < info.frames; ++i) mono[i] = raw[i * info.channels];
    if (info.samplerate == kRate) return mono;
    // Linear resampling is plenty for a voice that is then low-passed.
    double ratio = static_cast<double>(info.samplerate) / kRate;
    Buf out(static_cast<size_t>(mono.size() / ratio));
    for (size_t i = 0; i < out.size(); ++i) {
        // A 22050 Hz file has a ratio of 0.5, so output sample 3 reads position 1.5, midway
        // between samples 1 and 2. At the end of the input the last sample is held.
        double p = i * ratio;
        size_t k = static_cast<size_t>(p);
        float fr = static_cast<float>(p - k);
        float a = mono[k], b = k + 1 < mono.size() ? mono[k + 1] : a;
        out[i] = a + (b - a) * fr;
    }
    LowPass(out, 9000);
    return out;
}

Buf Speak(const std::string& text, const std::string& tmpDir, int pitch = 38, int speed = 150) {
    // Each phrase overwrites this one scratch file, so calls must not run at the same time. The
    // command puts path and text in single quotes, so neither may contain one.
    std::string wav = tmpDir + "/speech.wav";
    // The text is one of our own fixed phrases, never anything read from outside.
    std::string cmd = "espeak-ng -v en-us+m3 -p " + std::to_string(pitch) + " -s " + std::to_string(speed) +
                      " -w '" + wav + "' '" + text + "'";
    // A failed call ends the whole program, so a missing speech tool cannot leave silent clips
    // behind.
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "espeak-ng failed for \"%s\"\n", text.c_str());
        std::exit(1);
    }
    Buf v = ReadWav(wav);
    TrimSilence(v, 0.002f);
    // Trim leading silence too.
    size_t start = 0;
    while (start < v.size() && std::fabs(v[start]) < 0.002f) ++start;
    // With the leading silence gone, the word starts at time zero, together with any sound placed
    // under it.
    v.erase(v.begin(), v.begin() + std::min(start, v.size()));
    HighPass(v, 120);
    SoftClip(v, 1.5f);
    return v;
}

Buf Announce(const std::string& text, const std::string& tmp, Buf under = {}, int pitch = 38) {
    // `under` plays beneath the voice and may be empty, in which case the mix grows to fit. The
    // voice goes in at full level, so the caller sets the balance through the gain of `under`.
    Buf out = std::move(under);
    Mix(out, Speak(text, tmp, pitch), 0.0f, 1.0f);
    Reverb(out, 0.18f, 0.9f, 0.35f);
    TrimSilence(out);
    Normalize(out, 0.9f);
    return out;
}

// ---- output ---------------------------------------------------------------------------------

bool WriteOgg(const std::string& path, const Buf& b) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    double quality = 0.35;
    // The encoder setting has to be made before the first samples are written.
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    Buf clipped = b;
    // Float samples may lie outside -1 to 1, so they are limited in a copy and the caller's buffer
    // stays as it was.
    for (float& x : clipped) x = std::clamp(x, -1.0f, 1.0f);
    sf_writef_float(f, clipped.data(), static_cast<sf_count_t>(clipped.size()));
    sf_close(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: audiogen <output dir> <scratch dir>\n");
        return 2;
    }
    const std::string outDir = argv[1], tmp = argv[2];
    std::filesystem::create_directories(outDir);
    std::filesystem::create_directories(tmp);

    // Keys must match the names in game::kAudioTypeNames exactly. The loop at the end looks
    // generators up by those names, so an entry whose name is not listed there is not run.
    std::map<std::string, std::function<Buf(Rng&)>> gen;
    gen["水果破碎"] = FruitBreak;
    gen["盒子破碎"] = [](Rng& r) { return WoodCrack(r, 240, 6); };
    gen["玻璃破碎"] = [](Rng& r) { return GlassShatter(r, 0.7f); };
    gen["击中铁质物体"] = [](Rng& r) { return MetalHit(r, 420, 0.35f, 0.9f, false); };
    gen["击中木制物体"] = [](Rng& r) { return Knock(r, 330); };
    // Same settings as Pistol02, which also uses PistolShot(1), but a different seed gives it
    // different noise.
    gen["手枪开火"] = [](Rng& r) { return Gunshot(PistolShot(1), r); };
    gen["击中木板"] = [](Rng& r) { return Knock(r, 210); };
    gen["击中金属片"] = [](Rng& r) { return MetalHit(r, 310, 0.5f, 1.2f, true); };
    gen["击中水泥"] = ConcreteHit;
    gen["木头击中"] = [](Rng& r) { return WoodCrack(r, 300, 3); };
    gen["子弹击中杆子"] = [](Rng& r) { return Ricochet(r, 880); };
    gen["子弹击中铁板"] = [](Rng& r) { return MetalHit(r, 240, 0.6f, 1.4f, false); };
    gen["主界面BGM"] = MenuLoop;
    gen["蝙蝠"] = Flutter;
    gen["切换"] = Switch;

    const char* numbers[10] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten"};
    for (int i = 0; i < 10; ++i) {
        std::string text = numbers[i];
        // The text and folder are captured by copy, because the generator runs long after this
        // loop's variables are gone.
        gen["VO_" + std::to_string(i + 1)] = [text, tmp](Rng&) { return Announce(text + "!", tmp); };
    }
    const char* praise[5] = {"Good shot!", "Great!", "Excellent!", "Amazing!", "Unbelievable!"};
    for (int i = 0; i < 5; ++i) {
        std::string text = praise[i];
        gen["VO_g" + std::to_string(i + 1)] = [text, tmp, i](Rng&) {
            // The voice pitch rises with the praise, from 40 to 52.
            return Announce(text, tmp, {}, 40 + 3 * i);
        };
    }
    gen["FINISH"] = [tmp](Rng& r) { return Announce("Finish!", tmp, Trophy(r)); };
    gen["Ready"] = [tmp](Rng&) { return Announce("Ready?", tmp); };
    gen["Go"] = [tmp](Rng& r) {
        Buf w = Whoosh(r, 0.5f);
        // Lowered so that the rush of air does not cover the word.
        Gain(w, 0.3f);
        return Announce("Go!", tmp, w, 45);
    };
    gen["胜利"] = Victory;
    gen["失败"] = [](Rng&) { return Defeat(); };
    gen["奖杯获得"] = Trophy;
    gen["获得钱"] = [](Rng& r) { return Coins(r, 5, 0.065f); };
    gen["按钮点击"] = UiClick;
    gen["星星达成"] = [](Rng&) { return Star(); };
    gen["GetBullet"] = AmmoPickup;
    gen["RotatePrize"] = PrizeWheel;

    for (int i = 1; i <= 4; ++i) {
        std::string n = "Pistol0" + std::to_string(i);
        // File numbers start at 1 and shot settings at 0, hence i - 1; the reloads take i as it
        // is.
        gen[n] = [i](Rng& r) { return Gunshot(PistolShot(i - 1), r); };
        gen[n + "_换弹"] = [i](Rng& r) { return PistolReload(r, i); };
        n = "SMG0" + std::to_string(i);
        gen[n] = [i](Rng& r) { return Gunshot(SmgShot(i - 1), r); };
        gen[n + "_换弹"] = [i](Rng& r) { return SmgReload(r, i); };
    }
    gen["Pistol02_瞄准"] = AimRaise;
    for (int i = 1; i <= 5; ++i) {
        std::string n = "ShotGun0" + std::to_string(i);
        gen[n] = [i](Rng& r) { return Gunshot(ShotgunShot(i - 1), r); };
        gen[n + "_换弹"] = [i](Rng& r) { return ShotgunReload(r, i); };
        gen[n + "_上膛"] = [i](Rng& r) { return ShotgunPump(r, i); };
    }
    for (int i = 1; i <= 7; ++i) {
        std::string n = "SR0" + std::to_string(i);
        gen[n] = [i](Rng& r) { return Gunshot(RifleShot(i - 1), r); };
        gen[n + "_换弹"] = [i](Rng& r) { return RifleReload(r, i); };
        // The bolt slows a little with each gun, from a factor of 1.04 to 1.28.
        gen[n + "_上膛"] = [i](Rng& r) { return BoltCycle(r, 1.0f + 0.04f * i); };
    }
    gen["名次"] = [](Rng&) { return RankUp(); };
    gen["购买"] = Purchase;
    gen["死亡"] = Death;
    gen["GlassBroken"] = [](Rng& r) { return GlassShatter(r, 0.9f); };
    gen["win"] = [](Rng& r) {
        Buf b = Arpeggio({67, 72, 76, 79, 84}, 0.08f, 0.9f, 0.3f);
        Mix(b, Coins(r, 3, 0.08f), 0.4f, 0.4f);
        return Finish(b, 0.25f, 0.8f);
    };
    gen["危险"] = [](Rng&) { return Danger(); };
    gen["throwcan"] = ThrowCan;
    gen["can_on_floor"] = CanOnFloor;

    int written = 0;
    for (int v = 0; v < game::kAudioTypeCount; ++v) {
        std::string name(game::kAudioTypeNames[v]);
        auto it = gen.find(name);
        // A listed name without a generator stops the run with an error instead of leaving a clip
        // out.
        if (it == gen.end()) {
            std::fprintf(stderr, "no sound for %s\n", name.c_str());
            return 1;
        }
        // The seed comes from the position in the name list. Inserting or moving a name shifts the
        // seeds after it, and the clips there that use random numbers change; adding at the end
        // leaves the existing ones alone.
        Rng rng(1000u + static_cast<uint32_t>(v));
        Buf b = it->second(rng);
        if (!WriteOgg(outDir + "/" + name + ".ogg", b)) return 1;
        ++written;
    }
    // The weather loops of the levels, beside the named clips.
    std::filesystem::create_directories(outDir + "/Ambience");
    Rng rainRng(77), windRng(78);
    Buf rain = Rain(rainRng), wind = Wind(windRng);
    // Rain and Wind return raw levels, so the peak is set here, at half or less of what most clips
    // get, to suit a background.
    Normalize(rain, 0.35f);
    Normalize(wind, 0.35f);
    if (!WriteOgg(outDir + "/Ambience/rainNoise.ogg", rain) ||
        !WriteOgg(outDir + "/Ambience/snowNoise.ogg", wind))
        return 1;
    std::printf("wrote %d clips and 2 weather loops to %s\n", written, outDir.c_str());
    return 0;
}
