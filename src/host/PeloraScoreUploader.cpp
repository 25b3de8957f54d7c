/*
 * Passes scores to the bridge under the board name held here.
 */
#include "host/PeloraScoreUploader.h"

#include "host/PeloraBridge.h"

namespace Pelora {

void PeloraScoreUploader::UploadScore(int score) { PeloraBridge::SocialRankUpload(_board, score); }

} // namespace Pelora
