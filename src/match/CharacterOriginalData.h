#pragma once
// How to lay a snake out in a straight line (see SnakeObj::ResetSnake).
namespace Arvella {

struct CharacterOriginalData {
    int speed = 0;
    bool isCameraFollow = false; // carried with the preset; nothing reads it
    int count = 0;
    float scale = 1.0f;
    float distance = 0.0f;

    constexpr CharacterOriginalData(int speed_, bool isCameraFollow_, int count_, float scale_, float distance_)
        : speed(speed_), isCameraFollow(isCameraFollow_), count(count_), scale(scale_), distance(distance_) {}
};

} // namespace Arvella
