#pragma once
// The words the game's actors use to find and drive each other: tags, layers, animation
// parameters, names of delayed calls, preference keys and the other fixed texts.

namespace sw::vocab {

namespace tag {
inline constexpr const char* MainGame = "MainGame";
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* Stone = "Stone";
inline constexpr const char* PointBuilding = "Point Building";
inline constexpr const char* Building = "Building";
inline constexpr const char* Joystick = "Joystick";
inline constexpr const char* Full = "Full";
inline constexpr const char* Empty = "Empty";
inline constexpr const char* Untagged = "Untagged";
}  // namespace tag

namespace layer {
inline constexpr int CityBuilding = 0;
inline constexpr int Player = 9;
inline constexpr int Competitor = 10;
inline constexpr int PlayerStone = 11;
inline constexpr int CompetitorStone = 12;
inline constexpr int LooseBrick = 13;
// The overlap-query mask that selects this one layer.
constexpr int mask(int layer) { return 1 << layer; }
}  // namespace layer

namespace anim {
inline constexpr const char* Run = "Run";
inline constexpr const char* Build = "Build";
inline constexpr const char* Rock = "Rock";
inline constexpr const char* Victory = "Victory";
inline constexpr const char* Shoot = "Shoot";
inline constexpr const char* Lose = "Lose";
inline constexpr const char* Fall01 = "Fall01";
inline constexpr const char* Fall02 = "Fall02";
inline constexpr const char* DrunkIdleVariation = "Drunk Idle Variation";
}  // namespace anim

namespace call {
inline constexpr const char* ResetStone = "ResetStone";
inline constexpr const char* ActiveFollow = "ActiveFollow";
}  // namespace call

namespace pref {
inline constexpr const char* World = "World";
inline constexpr const char* Level = "Level";
inline constexpr const char* LevelProgress = "LevelProgress";
inline constexpr const char* FirstLaunch = "FirstLaunch";
inline constexpr const char* DataBuildingPosition = "DataBuildingPosition";
inline constexpr const char* DataBuildingColor = "DataBuildingColor";
}  // namespace pref

namespace kind {
inline constexpr const char* Human = "Human";
inline constexpr const char* Stickman = "Stickman";
}  // namespace kind

namespace haptic {
inline constexpr const char* Light = "Light";
inline constexpr const char* Medium = "Medium";
inline constexpr const char* Heavy = "Heavy";
inline constexpr const char* Vibrate = "Vibrate";
inline constexpr const char* Failure = "Failure";
}  // namespace haptic

inline constexpr const char* LevelLabelPrefix = "Level ";
inline constexpr const char* WorldScenePrefix = "World";  // followed by the world index plus one
inline constexpr const char* DistanceSuffix = " m";
inline constexpr const char* MeshName = "Mesh";
inline constexpr const char* BricksName = "Bricks";

}  // namespace sw::vocab
