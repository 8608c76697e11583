#pragma once
#include <string>
#include <string_view>

#include "data/DataModel.h"
#include "data/PropertyTable.h"

namespace game {

// One translated text, keyed by its numeric id (kept as text), in the eight display languages.
struct LanguageData : DataModel {
    static constexpr std::string_view kTableName = "LanguageData";
    std::string Id;
    std::string English;
    std::string Germany;
    std::string Korean;
    std::string Chinese;
    std::string Japanese;
    std::string Arabic;
    std::string Portugal;
    std::string Russian;

    static const PropertyTable<LanguageData>& Properties();
};

}  // namespace game
