#pragma once

#include "tools/outil.h"
#include "view/plateau.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <utility>
#include <vector>

namespace vorlan::test {

// A main window stand-in: counts redraws, keeps the timer state and the
// caption, answers questions and gives random draws from queues.
class faux_hote : public hote_outils {
public:
    explicit faux_hote(plateau& p) : p_(p) {}

    void rafraichir_plateau() override
    {
        ++redessins;
        minuterie = false;
        p_.Map.refresh(); // wipes the transient marks, as the full redraw does
    }
    void activer_minuterie() override { minuterie = true; }
    void arreter_minuterie() override { minuterie = false; }
    void montrer_legende(const QString& texte) override
    {
        titre = texte;
        ++titres;
    }
    bool question(const QString& prompt, const QString& t) override
    {
        questions.emplace_back(prompt, t);
        lignes_a_la_question.push_back(p_.Map.line_count(couche::transitoire));
        if (reponses.empty()) {
            ADD_FAILURE() << "unexpected question: " << prompt.toStdString();
            return false;
        }
        const bool r = reponses.front();
        reponses.pop_front();
        return r;
    }
    double aleatoire() override
    {
        if (tirages.empty())
            return 0.25;
        const double r = tirages.front();
        tirages.pop_front();
        return r;
    }
    void erreur(const QString& message) override { erreurs << message; }
    void tir_trace(const tir& t, bool garde, bool autre, const QString& tireur, const QString& cible) override
    {
        tirs.push_back({t, garde, autre, tireur, cible});
    }
    void pas_geste(jeu& j, genre_piece genre, bool pivoter, double X, double Y, bool premier) override
    {
        premiers.push_back(premier);
        hote_outils::pas_geste(j, genre, pivoter, X, Y, premier);
    }
    QChar separateur() const override { return sep; }
    QString fichier_tirs() const override { return fichier; }

    int redessins = 0;
    bool minuterie = false;
    QString titre;
    int titres = 0;
    std::deque<bool> reponses;
    std::vector<std::pair<QString, QString>> questions;
    std::vector<int> lignes_a_la_question;
    std::deque<double> tirages;
    QStringList erreurs;
    // The fire lines drawn, as the host was told them.
    struct tir_dit {
        tir t;
        bool garde, autre;
        QString tireur, cible;
    };
    std::vector<tir_dit> tirs;
    // For each drag or pivot step, whether it started a gesture.
    std::vector<bool> premiers;
    QChar sep = QLatin1Char('.');
    QString fichier;

private:
    plateau& p_;
};

// A 48 x 32 inch board on a Map of 150 twips (10 pixels) to the inch, three
// vehicles, one scenery object, and a shots file in a temporary folder.
class outils_test : public ::testing::Test {
protected:
    outils_test() : hote(p)
    {
        p.j.largeur_plateau = 48;
        p.j.hauteur_plateau = 32;
        p.largeur_carte = 48 * 15 * 10;
        p.hauteur_carte = 32 * 15 * 10;
        p.grille = false;
        p.Map.set_size(48 * 15 * 10, 32 * 15 * 10);
        p.j.voitures.Add({.Posx = 10, .Posy = 10, .Angle = 0, .w = 1, .h = 2, .Notes = "Bob", .fichier = "bob.bmp"});
        p.j.voitures.Add({.Posx = 30, .Posy = 20, .Angle = 1, .w = 1, .h = 2, .Notes = "Gévaudan", .fichier = "gev.bmp"});
        p.j.voitures.Add({.Posx = 40, .Posy = 5, .Angle = -2, .w = 1, .h = 2, .Notes = "Zed", .fichier = "zed.bmp"});
        p.j.decors.Add({.Posx = 20, .Posy = 25, .Angle = 0.5, .w = 3, .h = 4, .Notes = "maison", .fichier = "maison.bmp"});
        p.j.voiture_courante = 1;
        p.j.objet_courant = 1;
        hote.fichier = dossier.filePath(QStringLiteral("tirs.txt"));
    }

    // Board inches to Map twips on this board.
    static float vx(double X) { return static_cast<float>(X * 150); }
    static float vy(double Y) { return static_cast<float>((32 - Y) * 150); }

    void clic(double X, double Y, int button = bouton_gauche, int shift = 0)
    {
        mouse_down(p, e, hote, button, shift, vx(X), vy(Y));
    }
    void bouge(double X, double Y, int button = 0, int shift = 0)
    {
        mouse_move(p, e, hote, button, shift, vx(X), vy(Y));
    }

    jeu jeu_p;
    plateau p{jeu_p};
    etat_souris e;
    QTemporaryDir dossier;
    faux_hote hote;
};

} // namespace vorlan::test
