#pragma once

#include "model/position.h"
#include "model/zepion.h"

#include <vector>

namespace vorlan {

// Taken just before a manoeuvre or a mouse step on a piece, it tells
// afterwards whether the piece moved and which poses the command pushed onto
// its history: what the journal needs to rebuild that history exactly.
class temoin_piece {
public:
    explicit temoin_piece(const zepion& p);

    bool pose_changee(const zepion& p) const;
    // The poses the command pushed, oldest first.
    std::vector<position> empilees(const zepion& p) const;

private:
    double x_, y_, a_;
    int curseur_;
};

} // namespace vorlan
