#pragma once
// Sends a new best score to the host's leaderboard (StorageSnake::SetScoreUploader).
#include "framework/IScoreUploader.h"

#include <string>

namespace Pelora {

class PeloraScoreUploader : public Arvella::IScoreUploader {
public:
    explicit PeloraScoreUploader(std::string board) : _board(std::move(board)) {}
    void UploadScore(int score) override;
    const std::string& Board() const { return _board; }

private:
    std::string _board;
};

} // namespace Pelora
