#pragma once

#include "r.h"

#include <optional>
#include <string>

namespace vorlan {

// One playing piece, vehicle or scenery object: a rectangle of width w and
// length h centred on (Posx, Posy) inches, its front pointing along Angle.
class zepion {
public:

    double Posx() const { return Posx_; }
    double Posy() const { return Posy_; }
    double Angle() const { return Angle_; }
    double w() const { return w_; }
    double h() const { return h_; }
    const std::string& Notes() const { return Notes_; }
    const std::string& fichier() const { return fichier_; }
    double glissade1() const { return glissade1_; }
    double glissade2() const { return glissade2_; }
    double glissade3() const { return glissade3_; }
    double glissade4() const { return glissade4_; }
    bool is_touchable() const { return is_touchable_; }

    void set_Posx(double v) { Posx_ = v; }
    void set_Posy(double v) { Posy_ = v; }
    void set_Angle(double v); // normalises into [-PI, PI]
    void set_w(double v) { w_ = v; }
    void set_h(double v) { h_ = v; }
    void set_Notes(std::string v) { Notes_ = std::move(v); }
    void set_fichier(std::string v) { fichier_ = std::move(v); }
    void set_glissade1(double v) { glissade1_ = v; }
    void set_glissade2(double v) { glissade2_ = v; }
    void set_glissade3(double v) { glissade3_ = v; }
    void set_glissade4(double v) { glissade4_ = v; }
    void set_is_touchable(bool v) { is_touchable_ = v; }

    // The move history: the ring of remembered poses, of this many places.
    static constexpr int places_historique = 32;
    vorlan::r& r() { return r_; }
    const vorlan::r& r() const { return r_; }
    void set_r(const vorlan::r& history) { r_ = history; }
    bool has_history() const { return r_.Count() > 0; }
    // Empties the history: the piece as if just made with its pose.
    void oublier_historique();

    int curseur_historique() const { return curseur_historique_; }
    int debut_historique() const { return debut_historique_; }
    int fin_historique() const { return fin_historique_; }

    void memo_position();
    void undo();
    void redo();

    // Corners: AR rear, AV front, G left, D right.
    double posxARG() const;
    double posyARG() const;
    double posxARD() const;
    double posyARD() const;
    double posxAVG() const;
    double posyAVG() const;
    double posxAVD() const;
    double posyAVD() const;

    // Movement primitives (inches, radians).
    void avance(double distance);
    void decale(double distance);
    void tourne_droite(double zangle);
    void tourne_gauche(double zangle);

private:
    void restore(const position& p);
    void turn_about(double px, double py, double z);

    double Posx_ = 1;
    double Posy_ = 1;
    double Angle_ = 1.570796326794895;
    double w_ = 0.5;
    double h_ = 1;
    std::string Notes_;
    std::string fichier_;
    double glissade1_ = 0;
    double glissade2_ = 0;
    double glissade3_ = 0;
    double glissade4_ = 0;
    int curseur_historique_ = 1;
    int debut_historique_ = 1;
    int fin_historique_ = 1;
    vorlan::r r_;
    bool is_touchable_ = false;
    // Pose the piece had when the first undo of a series was made, so that
    // the last redo of the series can bring it back.
    std::optional<position> sommet_;
};

} // namespace vorlan
