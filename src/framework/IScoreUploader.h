#pragma once
// Receives a new best score for the leaderboard (implemented by the host bridge).

namespace Arvella {

class IScoreUploader {
public:
    virtual ~IScoreUploader() = default;
    virtual void UploadScore(int score) = 0;
};

} // namespace Arvella
