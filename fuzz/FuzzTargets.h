#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// One entry point per parser of outside input. Each takes any bytes and must neither crash nor
// misbehave; the parser's own refusals (exceptions naming what is wrong) are fine. The fuzzing
// build wraps each in its own libFuzzer program; the test suite replays the kept findings.
namespace fuzz {

using Target = int (*)(const uint8_t* data, size_t size);

int Tables(const uint8_t* data, size_t size);
int Save(const uint8_t* data, size_t size);
int Config(const uint8_t* data, size_t size);
int Settings(const uint8_t* data, size_t size);
int Line(const uint8_t* data, size_t size);
int CrossList(const uint8_t* data, size_t size);
int CrossState(const uint8_t* data, size_t size);
int Zip(const uint8_t* data, size_t size);
int Animator(const uint8_t* data, size_t size);
int Scene(const uint8_t* data, size_t size);
int NavMesh(const uint8_t* data, size_t size);
int Layout(const uint8_t* data, size_t size);

struct Named {
    std::string_view name;  // the folder under tests/fixtures/fuzz/ and the program fuzz_<name>
    Target run;
};
inline constexpr Named kTargets[] = {
    {"tables", Tables},     {"save", Save},           {"config", Config},         {"settings", Settings},
    {"line", Line},         {"crosslist", CrossList}, {"crossstate", CrossState}, {"zip", Zip},
    {"animator", Animator}, {"scene", Scene},         {"navmesh", NavMesh},           {"layout", Layout},
};

}  // namespace fuzz
