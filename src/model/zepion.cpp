#include "zepion.h"

#include "geometrie_piece.h"
#include "pi.h"

#include <cmath>

namespace vorlan {

namespace {
constexpr int kSlots = zepion::places_historique;
}

void zepion::oublier_historique()
{
    const zepion neuf;
    r_ = neuf.r_;
    curseur_historique_ = neuf.curseur_historique_;
    debut_historique_ = neuf.debut_historique_;
    fin_historique_ = neuf.fin_historique_;
    sommet_.reset();
}

void zepion::set_Angle(double v)
{
    // Same loops and constants as the stored files were written with; a
    // bound itself is kept as it is. A huge heading (a file may hold 1E300)
    // is first brought near the range, or the loops would never end.
    if (!(std::abs(v) <= 1e6))
        v = std::fmod(v, DEUX_PI);
    while (v > PI)
        v -= DEUX_PI;
    while (v < -PI)
        v += DEUX_PI;
    Angle_ = v;
}

void zepion::memo_position()
{
    vorlan::r& ring = r();
    if (curseur_historique_ > ring.Count() && ring.Count() < kSlots) {
        ring.Add(Posx_, Posy_, Angle_);
    } else {
        position& p = ring.Item(curseur_historique_);
        p.a = Angle_;
        p.x = Posx_;
        p.y = Posy_;
    }
    if (++curseur_historique_ > kSlots)
        curseur_historique_ = 1;
    if (debut_historique_ == curseur_historique_) {
        if (++debut_historique_ > kSlots)
            debut_historique_ = 1;
    }
    fin_historique_ = curseur_historique_;
    sommet_.reset();
}

void zepion::undo()
{
    if (curseur_historique_ == debut_historique_)
        return;
    if (curseur_historique_ == fin_historique_)
        sommet_ = position{Angle_, Posy_, Posx_};
    if (--curseur_historique_ < 1)
        curseur_historique_ = kSlots;
    restore(r().Item(curseur_historique_));
}

void zepion::redo()
{
    if (curseur_historique_ == fin_historique_)
        return;
    if (++curseur_historique_ > kSlots)
        curseur_historique_ = 1;
    if (curseur_historique_ == fin_historique_) {
        // The head of the series has no slot of its own: the pose recorded
        // at the first undo stands for it.
        if (sommet_)
            restore(*sommet_);
        return;
    }
    restore(r().Item(curseur_historique_));
}

void zepion::restore(const position& p)
{
    Angle_ = p.a; // written directly: it was recorded from a normalised heading
    Posx_ = p.x;
    Posy_ = p.y;
}

// The corners come from the one formula of geometrie_piece.
double zepion::posxARG() const { return coins(*this).arg.x; }
double zepion::posyARG() const { return coins(*this).arg.y; }
double zepion::posxARD() const { return coins(*this).ard.x; }
double zepion::posyARD() const { return coins(*this).ard.y; }
double zepion::posxAVG() const { return coins(*this).avg.x; }
double zepion::posyAVG() const { return coins(*this).avg.y; }
double zepion::posxAVD() const { return coins(*this).avd.x; }
double zepion::posyAVD() const { return coins(*this).avd.y; }

void zepion::avance(double distance)
{
    Posx_ += distance * std::cos(Angle_);
    Posy_ += distance * std::sin(Angle_);
}

void zepion::decale(double distance)
{
    Posx_ += distance * std::sin(Angle_);
    Posy_ -= distance * std::cos(Angle_);
}

void zepion::turn_about(double px, double py, double z)
{
    const double x = Posx_;
    const double y = Posy_;
    Posx_ = px + (x - px) * std::cos(z) - (y - py) * std::sin(z);
    Posy_ = py + (x - px) * std::sin(z) + (y - py) * std::cos(z);
    set_Angle(Angle_ + z);
}

void zepion::tourne_droite(double zangle)
{
    const point_pouces pivot = coins(*this).ard;
    turn_about(pivot.x, pivot.y, -zangle);
}

void zepion::tourne_gauche(double zangle)
{
    const point_pouces pivot = coins(*this).arg;
    turn_about(pivot.x, pivot.y, zangle);
}

} // namespace vorlan
