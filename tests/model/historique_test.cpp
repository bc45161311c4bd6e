// The move history ring: memo_position, undo, redo, and the pose kept at the
// first undo of a series so that the last redo comes back to it.
#include "model/r.h"
#include "model/zepion.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorlan {
namespace {

struct pose {
    double x, y, a;
};


void placer(zepion& p, const pose& q)
{
    p.set_Posx(q.x);
    p.set_Posy(q.y);
    p.set_Angle(q.a);
}

#define EXPECT_POSE(p, q)                                                                          \
    do {                                                                                           \
        EXPECT_EQ((p).Posx(), (q).x);                                                              \
        EXPECT_EQ((p).Posy(), (q).y);                                                              \
        EXPECT_EQ((p).Angle(), (q).a);                                                             \
    } while (0)

// Pose k of a run of moves, all distinct.
pose P(int k) { return {k + 0.5, 2.0 * k - 1, 0.01 * k}; }

// Records the pose, then moves to the next one, as every command does.
void bouger(zepion& p, const pose& vers)
{
    p.memo_position();
    placer(p, vers);
}

zepion apres_mouvements(int n)
{
    zepion p;
    placer(p, P(0));
    for (int k = 1; k <= n; ++k)
        bouger(p, P(k));
    return p;
}

TEST(historique, three_moves_undo_and_redo)
{
    zepion p = apres_mouvements(3);
    EXPECT_EQ(p.r().Count(), 3);
    EXPECT_EQ(p.curseur_historique(), 4);
    EXPECT_EQ(p.fin_historique(), 4);
    EXPECT_EQ(p.debut_historique(), 1);

    struct pas {
        bool undo;
        int pose;
        int curseur;
    };
    const pas suite[] = {
        {true, 2, 3}, {true, 1, 2}, {true, 0, 1},
        {true, 0, 1}, // nothing left to undo
        {false, 1, 2}, {false, 2, 3},
        {false, 3, 4}, // back to the pose before the undos
        {false, 3, 4}, // nothing left to redo
        {true, 2, 3},
    };
    for (const pas& s : suite) {
        s.undo ? p.undo() : p.redo();
        EXPECT_POSE(p, P(s.pose));
        EXPECT_EQ(p.curseur_historique(), s.curseur);
    }
    EXPECT_EQ(p.r().Count(), 3); // neither undo nor redo records
}

TEST(historique, memo_after_undo_gives_up_the_undone_moves)
{
    zepion p = apres_mouvements(3);
    p.undo();
    p.undo();
    EXPECT_POSE(p, P(1));
    const pose Q{-7, 9, -1};
    bouger(p, Q); // overwrites slot 2 with P1
    EXPECT_EQ(p.r().Count(), 3);
    EXPECT_EQ(p.curseur_historique(), 3);
    EXPECT_EQ(p.fin_historique(), 3);
    EXPECT_EQ(p.r().Item(2).x, P(1).x);

    p.redo(); // P2 and P3 can no longer be reached
    EXPECT_POSE(p, Q);
    p.undo();
    EXPECT_POSE(p, P(1));
    p.undo();
    EXPECT_POSE(p, P(0));
    p.undo();
    EXPECT_POSE(p, P(0));
    // The new head is Q, not the P3 of the earlier series.
    p.redo();
    p.redo();
    EXPECT_POSE(p, Q);
    p.redo();
    EXPECT_POSE(p, Q);
}

TEST(historique, forty_moves_keep_thirty_one_undos)
{
    zepion p = apres_mouvements(40);
    EXPECT_EQ(p.r().Count(), 32);
    EXPECT_EQ(p.curseur_historique(), 9);
    EXPECT_EQ(p.fin_historique(), 9);
    EXPECT_EQ(p.debut_historique(), 10);

    // Undo k restores the pose before move 41 - k.
    for (int k = 1; k <= 31; ++k) {
        p.undo();
        SCOPED_TRACE(k);
        EXPECT_POSE(p, P(40 - k));
    }
    EXPECT_EQ(p.curseur_historique(), p.debut_historique());
    p.undo();
    EXPECT_POSE(p, P(9));
    EXPECT_EQ(p.curseur_historique(), 10);

    // Redo walks forward again; the last step, whose slot holds the oldest
    // pose given up by the full ring, brings back the pose before the undos.
    for (int k = 1; k <= 31; ++k) {
        p.redo();
        SCOPED_TRACE(k);
        EXPECT_POSE(p, P(9 + k));
    }
    EXPECT_EQ(p.curseur_historique(), p.fin_historique());
    p.redo();
    EXPECT_POSE(p, P(40));
    EXPECT_EQ(p.r().Count(), 32);
}

TEST(historique, ring_indices_stay_in_range)
{
    zepion p;
    for (int k = 1; k <= 100; ++k) {
        bouger(p, P(k));
        ASSERT_GE(p.curseur_historique(), 1);
        ASSERT_LE(p.curseur_historique(), 32);
        ASSERT_GE(p.debut_historique(), 1);
        ASSERT_LE(p.debut_historique(), 32);
        ASSERT_LE(p.r().Count(), 32);
        if (k % 7 == 0)
            p.undo();
    }
}

TEST(historique, a_piece_that_never_moved)
{
    zepion p;
    placer(p, P(5));
    p.undo();
    p.redo();
    EXPECT_POSE(p, P(5));
    EXPECT_EQ(p.curseur_historique(), 1);
    EXPECT_EQ(p.debut_historique(), 1);
    EXPECT_EQ(p.fin_historique(), 1);
    EXPECT_EQ(p.r().Count(), 0);
}

TEST(historique, head_pose_survives_partial_redos)
{
    zepion p = apres_mouvements(4);
    p.undo();
    p.undo();
    p.undo(); // P1
    p.redo(); // P2
    p.undo(); // P1: not the first undo of the series, the head stays P4
    EXPECT_POSE(p, P(1));
    p.redo();
    p.redo();
    p.redo();
    EXPECT_POSE(p, P(4));
    // A second series after a full redo takes the head again.
    p.undo();
    EXPECT_POSE(p, P(3));
    p.redo();
    EXPECT_POSE(p, P(4));
}

TEST(historique, head_pose_after_the_ring_wraps_several_times)
{
    zepion p = apres_mouvements(70);
    for (int k = 0; k < 5; ++k)
        p.undo();
    EXPECT_POSE(p, P(65));
    for (int k = 0; k < 5; ++k)
        p.redo();
    EXPECT_POSE(p, P(70));
}

TEST(historique, one_move_undo_redo)
{
    zepion p = apres_mouvements(1);
    p.undo();
    EXPECT_POSE(p, P(0));
    p.redo();
    EXPECT_POSE(p, P(1));
    p.redo();
    EXPECT_POSE(p, P(1));
}

TEST(historique, undo_writes_the_heading_unnormalised)
{
    zepion p;
    p.memo_position();
    vorlan::r h;
    h.Add(3, 4, 5.0); // a heading outside [-pi, pi]
    p.set_r(h);
    p.undo();
    EXPECT_EQ(p.Angle(), 5.0);
    EXPECT_EQ(p.Posx(), 3);
    EXPECT_EQ(p.Posy(), 4);
}

TEST(r, records_and_keys)
{
    vorlan::r h;
    const position& first = h.Add(1, 2, 3);
    EXPECT_EQ(first.x, 1);
    EXPECT_EQ(first.y, 2);
    EXPECT_EQ(first.a, 3);
    ASSERT_NE(h.Add(4, 5, 6, "k"), nullptr);
    h.Add(7, 8, 9);
    EXPECT_EQ(h.Count(), 3);
    ASSERT_NE(h.Item("k"), nullptr);
    EXPECT_EQ(h.Item("k")->x, 4);
    EXPECT_EQ(h.Add(0, 0, 0, "k"), nullptr); // a taken key adds nothing
    EXPECT_EQ(h.Count(), 3);
    EXPECT_EQ(h.Item("none"), nullptr);
    EXPECT_FALSE(h.Remove("none"));
    EXPECT_DEATH((void)h.Item(0), "position out of range");
    EXPECT_DEATH((void)h.Item(4), "position out of range");
    EXPECT_TRUE(h.Remove("k"));
    EXPECT_EQ(h.Count(), 2);
    EXPECT_EQ(h.Item(2).x, 7);
    std::vector<double> xs;
    for (const position& p : h)
        xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<double>{1, 7}));
    h.Remove(1);
    EXPECT_EQ(h.Item(1).x, 7);
    EXPECT_DEATH(h.Remove(2), "position out of range");
}

} // namespace
} // namespace vorlan
