/*
 * Declares the state records, each from one list macro that names its fields once. Every list
 * takes a macro X and applies it to each field: the classes below expand it with
 * LONGHAUL_DECLARE_PROPERTY to get their members, and Models.cpp expands the same list with
 * LONGHAUL_FIELD_INFO to get the schema. Members and schema therefore cannot drift apart, and a
 * field is added or removed by editing its list alone. Through the Record base, Schema() leads
 * from an object of unknown class to the description of its fields.
 */
#pragma once

// The five state records. Their field lists are the single description of every stored field.

#include <cstdint>
#include <memory>
#include <utility>

#include "game/core/RecordMacros.h"

// The columns are the C++ type, the stored name, the property name, the change event and the
// FieldType enumerator. The first and last must agree, since FieldCast accepts only the exact
// type: a double column marked Float would describe the field wrongly. The property name gives the
// accessors, so Fuel is written with SetFuel. The event has a column of its own because it does
// not always follow from the property: UpgradeMaxSpeed goes with OnUpgradeMsChanged.
#define LONGHAUL_MODEL_MONEY_FIELDS(X)                                                   \
  X(float, _fuel, Fuel, OnFuelChanged, Float)                                            \
  X(float, _speed, Speed, OnSpeedChanged, Float)                                         \
  X(float, _maxSpeed, MaxSpeed, OnMaxSpeedChanged, Float)                                \
  X(float, _acceleration, Acceleration, OnAccelerationChanged, Float)                    \
  X(float, _brakeaccel, BrakeAccel, OnBrakeAccelChanged, Float)                          \
  X(double, _distance, Distance, OnDistanceChanged, Double)                              \
  X(double, _distanceToShop, DistanceToShop, OnDistanceToShopChanged, Double)            \
  X(std::int32_t, _currentGoal, CurrentGoal, OnCurrentGoalChanged, Int32)                \
  X(double, _upgradeMoneyDistance, UpgradeMoneyDistance, OnUpgradeMDChanged, Double)     \
  X(double, _upgradeMaxSpeed, UpgradeMaxSpeed, OnUpgradeMsChanged, Double)               \
  X(double, _upgradeAccel, UpgradeAccel, OnUpgradeAccelChanged, Double)                  \
  X(double, _upgradeBrake, UpgradeBrake, OnUpgradeBrakeChanged, Double)                  \
  X(double, _upgradeFuelV, UpgradeFuelV, OnUpgradeFuelVChanged, Double)                  \
  X(double, _upgradeFuelE, UpgradeFuelE, OnUpgradeFuelEChanged, Double)                  \
  X(double, _goalDistance, GoalDistance, OnGoalDistanceChanged, Double)                  \
  X(double, _moneyDistance, MoneyDistance, OnMoneyDistanceChanged, Double)               \
  X(double, _cashForDistance, CashForDistance, OnCashForDistanceChanged, Double)         \
  X(double, _fuelTake, FuelTake, OnFuelTakeChanged, Double)                              \
  X(double, _fuelVolume, FuelVolume, OnFuelVolumeChanged, Double)                        \
  X(double, _money, Money, OnMoneyChanged, Double)                                       \
  X(std::int32_t, _assistantCount, AssistantCount, OnAssistantCountChanged, Int32)       \
  X(std::int32_t, _buttonLevel, ButtonLevel, OnButtonLevelChanged, Int32)                \
  X(std::int32_t, _petrolPrice, PetrolPrice, OnPetrolPriceChanged, Int32)                \
  X(std::int32_t, _buttonLieLevel, ButtonLieLevel, OnButtonLieLevelChanged, Int32)       \
  X(double, _lies, Lies, OnLiesChanged, Double)                                          \
  X(double, _fear, Fear, OnFearChanged, Double)

// The time is kept as text, which InitOffline fills through FormatUniversalSortable, so a reader
// has to parse it before computing with it. Text is written with its full namespace so that the
// list can be expanded in any scope.
#define LONGHAUL_MODEL_OFFLINE_FIELDS(X)                          \
  X(::longhaul::model::Text, _dateTime, DateTime, OnDateTimeChanged, Text) \
  X(double, _fuelDistance, FuelDistance, OnFuelDistanceChanged, Double)

// PrestigePrestige reads MoneyStolen and PrestigeMult from the current record to work out the next
// multiplier. It sets only PrestigeMult on the new one, so the level and the totals are not
// carried over by it.
#define LONGHAUL_MODEL_PRESTIGE_FIELDS(X)                                  \
  X(std::int32_t, _level, Level, OnLevelChanged, Int32)                    \
  X(double, _moneyStolen, MoneyStolen, OnMoneyStolenChanged, Double)       \
  X(double, _liesLied, LiesLied, OnLiesLiedChanged, Double)                \
  X(double, _fearProduced, FearProduced, OnFearProducedChanged, Double)    \
  X(double, _prestigeMult, PrestigeMult, OnPrestigeMultChanged, Double)

// _milage, _researcheBonus and OnRewardActive / OnAdBonusActive are spelt as players' save files
// and the rest of the game know them; the spelling is kept on purpose.
#define LONGHAUL_MODEL_STUFF_FIELDS(X)                                               \
  X(double, _timeToGoal, TimeToGoal, OnTimeToGoalChanged, Double)                    \
  X(bool, _closeCarIsHere, CloseCarIsHere, OnCloseCarChanged, Bool)                  \
  X(bool, _farCarIsHere, FarCarIsHere, OnFarCarChanged, Bool)                        \
  X(double, _milage, Milage, OnMilageChanged, Double)                                \
  X(double, _source, Source, OnSourceChanged, Double)                                \
  X(double, _fuel, Fuel, OnFuelChanged, Double)                                      \
  X(double, _fuelBonus, FuelBonus, OnFuelBonusChanged, Double)                       \
  X(double, _engineBonus, EngineBonus, OnEngineBonusChanged, Double)                 \
  X(double, _gatherBonus, GatherBonus, OnGatherBonusChanged, Double)                 \
  X(double, _distance, Distance, OnDistanceChanged, Double)                          \
  X(double, _researchPoints, ResearchPoints, OnResearchPointsChanged, Double)        \
  X(double, _researcheBonus, ResearchBonus, OnResearchBonusChanged, Double)          \
  X(std::int32_t, _engineLevel, EngineLevel, OnEngineLevelChanged, Int32)            \
  X(std::int32_t, _gatherLevel, GatherLevel, OnGatherLevelChanged, Int32)            \
  X(std::int32_t, _fuelLevel, FuelLevel, OnFuelLevelChanged, Int32)                  \
  X(std::int32_t, _scienceLevel, ScienceLevel, OnResearchLevelChanged, Int32)        \
  X(std::int32_t, _newEngineLevel, NewEngineLevel, OnNewEngineLevelChanged, Int32)   \
  X(double, _engineCost, EngineCost, OnEngineCostChanged, Double)                    \
  X(double, _fuelCost, FuelCost, OnFuelCostChanged, Double)                          \
  X(double, _gatherCost, GatherCost, OnGatherCostChanged, Double)                    \
  X(double, _scienceCost, ScienceCost, OnScienceCostChanged, Double)                 \
  X(double, _newEngineCost, NewEngineCost, OnNewEngineCostChanged, Double)           \
  X(double, _questAmount, QuestAmount, OnQuestAmountChanged, Double)                 \
  X(double, _questCurrent, QuestCurrent, OnQuestCurrentChanged, Double)              \
  X(std::int32_t, _missionStatus, MissionStatus, OnMissionStatusChanged, Int32)      \
  X(std::int32_t, _missionType, MissionType, OnMissionTypeChanged, Int32)            \
  X(std::int32_t, _bigGoal, BigGoal, OnBigGoalChanged, Int32)                        \
  X(double, _goalDistance, GoalDistance, OnGoalDistanceChanged, Double)              \
  X(double, _prestigeBonus, PrestigeBonus, OnPrestigeBonusChanged, Double)           \
  X(double, _lifeTimeDistance, LifeTimeDistance, OnLifeTimeDistanceChanged, Double)  \
  X(double, _sourceUsed, SourceUsed, OnSourceUsedChanged, Double)                    \
  X(bool, _missionActive, MissionActive, OnMissionActiveChanged, Bool)               \
  X(bool, _rewardActive, RewardActive, OnRewardActive, Bool)                         \
  X(float, _rewardTimer, RewardTimer, OnRewardTimerChanged, Float)                   \
  X(bool, _isAdActive, IsAdActive, OnAdBonusActive, Bool)                            \
  X(float, _adTimer, AdTimer, OnAdTimerChanged, Float)                               \
  X(double, _adMult, AdMult, OnAdMultChanged, Double)                                \
  X(double, _questMult, QuestMult, OnQuestMultChanged, Double)

// OnHandLieLievelChanged, OnModulButtonChanged and _assStealLevel are the game's own names;
// the spelling is kept on purpose.
#define LONGHAUL_MODEL_UPGRADES_FIELDS(X)                                                      \
  X(::longhaul::model::DoubleArray, _upgradeLevels, UpgradeLevels, OnUpgradeLevelsChanged,     \
    DoubleArray)                                                                               \
  X(double, _distanceMoneyLevel, DistanceMoneyLevel, OnDistanceMoneyLevelChanged, Double)      \
  X(double, _maxSpeedLevel, MaxSpeedLevel, OnMaxSpeedLevelChanged, Double)                     \
  X(double, _accelerationLevel, AccelerationLevel, OnAccelerationLevelChanged, Double)         \
  X(double, _brakeLevel, BrakeLevel, OnBrakeLevelChanged, Double)                              \
  X(double, _fuelVolumeLevel, FuelVolumeLevel, OnFuelVolumeLevelChanged, Double)               \
  X(double, _fuelEconomyLevel, FuelEconomyLevel, OnFuelEconomyLevelChanged, Double)            \
  X(float, _tireStatus, TireStatus, OnTireStatusChanged, Float)                                \
  X(std::int32_t, _handStealLevel, HandStealLevel, OnHandStealLevelChanged, Int32)             \
  X(std::int32_t, _handLieLevel, HandLieLevel, OnHandLieLievelChanged, Int32)                  \
  X(std::int32_t, _assStealLevel, AssStealLevel, OnAssStealLevelChanged, Int32)                \
  X(std::int32_t, _buyModule, BuyModule, OnModulButtonChanged, Int32)                          \
  X(double, _adBonus, AdBonus, OnAdBonusChanged, Double)

namespace longhaul::model {

// Speeds, acceleration and fuel are float here while distances and money are double. A float holds
// whole numbers exactly only up to 2^24 = 16,777,216, so a total that keeps growing belongs in a
// double column.
class ModelMoney final : public Record {
 public:
  // Reaches the schema without an object, as AllSchemas does. The body comes from
  // LONGHAUL_DEFINE_SCHEMA in Models.cpp; a new record class without that line fails to link.
  static const RecordSchema& StaticSchema();
  // The virtual way to the same schema object, for code that holds only a Record. Both return one
  // static instance, so schemas can be compared by address.
  const RecordSchema& Schema() const override { return StaticSchema(); }
  // Expands to the members of each field in list order. Adding a field to the list is enough to
  // declare it here and to describe it in the schema.
  LONGHAUL_MODEL_MONEY_FIELDS(LONGHAUL_DECLARE_PROPERTY)
};

// Its two hand-written events share their names with events of ModelPrestige, but they are
// separate objects: a listener added here hears nothing when the prestige record changes.
class ModelOffline final : public Record {
 public:
  static const RecordSchema& StaticSchema();
  const RecordSchema& Schema() const override { return StaticSchema(); }
  // Declared for listeners but raised by nothing.
  ::longhaul::engine::Event<double> OnLiesLiedChanged;
  ::longhaul::engine::Event<double> OnFearProducedChanged;
  // Only DateTime and FuelDistance come from the list. The two events above are outside it, so
  // they have no stored field behind them and do not appear in the schema.
  LONGHAUL_MODEL_OFFLINE_FIELDS(LONGHAUL_DECLARE_PROPERTY)
};

// Holds what PrestigePrestige needs from before a prestige. The old record must still be in the
// store when that runs, because the multiplier is both an input and the lower limit of the result.
class ModelPrestige final : public Record {
 public:
  static const RecordSchema& StaticSchema();
  const RecordSchema& Schema() const override { return StaticSchema(); }
  LONGHAUL_MODEL_PRESTIGE_FIELDS(LONGHAUL_DECLARE_PROPERTY)
};

// Shares property names such as Fuel, Distance and GoalDistance with ModelMoney, but the types can
// differ: Fuel is a double here and a float there. FieldCast therefore refuses a value taken from
// one record's Fuel for the other's, and generic code has to go by each schema's own type.
class ModelStuff final : public Record {
 public:
  static const RecordSchema& StaticSchema();
  const RecordSchema& Schema() const override { return StaticSchema(); }
  // Some events are named unlike their property: ScienceLevel goes with OnResearchLevelChanged and
  // CloseCarIsHere with OnCloseCarChanged. Look an event up in the list rather than deriving its
  // name.
  LONGHAUL_MODEL_STUFF_FIELDS(LONGHAUL_DECLARE_PROPERTY)
};

// Levels are kept in two forms: the UpgradeLevels array, which InitUpgrades fills with six zeros,
// and single fields, some double and some int32. InitUpgrades sets only the array.
class ModelUpgrades final : public Record {
 public:
  static const RecordSchema& StaticSchema();
  const RecordSchema& Schema() const override { return StaticSchema(); }
  // UpgradeLevels is handed over as a shared pointer to a vector, unlike the plain numbers beside
  // it. Changing an element through a pointer kept by the caller does not pass through
  // SetUpgradeLevels, so nothing that the setter does happens for such a change.
  LONGHAUL_MODEL_UPGRADES_FIELDS(LONGHAUL_DECLARE_PROPERTY)
};

}  // namespace longhaul::model
