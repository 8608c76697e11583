/*
 * Binds each column name to its EnemyData member, so DataManager::CreateData can fill records by
 * header. EnemyID must stay first, because CreateData takes the first property as the column a
 * header must have.
 */
#include "data/EnemyData.h"

namespace game {

const PropertyTable<EnemyData>& EnemyData::Properties() {
    static const auto table = PropertyTable<EnemyData>()
                                  .Int("EnemyID", &EnemyData::EnemyID, TableBounds::kEnemyId)
                                  .Int("ATK", &EnemyData::ATK, TableBounds::kAtk)
                                  .String("Name", &EnemyData::Name)
                                  .String("Des", &EnemyData::Des)
                                  .Int("FleepRatio", &EnemyData::FleepRatio)
                                  .Int("Hp", &EnemyData::Hp)
                                  .Int("AtkRatio", &EnemyData::AtkRatio);
    return table;
}

}  // namespace game
