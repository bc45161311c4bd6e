#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vorlan {

// What the command line asks for: the game to open, the batch modes, and
// whether the program must stop at once (help, version, a bad line).
struct options {
    // Absolute path of the game folder; empty: the working folder.
    QString dossier;
    // The piece files, relative to the game folder.
    QString fichier_voitures = QStringLiteral("cars.txt");
    QString fichier_decors = QStringLiteral("decors.txt");

    bool vues = false;  // --vues: the view files and pictures, no window
    bool image = false; // --image: img.bmp, no window
    bool demo = false;  // --demo: a scratch copy of the demo game
    // --depart: the exports work on the start positions, not on the game
    // taken up where it stopped
    bool depart = false;
    // The vehicle file was named on the line: the referee chose it, and the
    // saved vehicles (cars_cur.txt) are not offered instead
    bool voitures_nommees = false;
    bool courrier = false; // --courrier: the players' mail of the turn, no window
    bool envoyer = false;  // --envoyer (with --courrier): the mail sent
    bool preparer = false; // --preparer (with --envoyer): stale mail prepared again first
    bool relever = false;  // --relever: the players' replies taken from the Maildir, no window
    bool repondre = false; // --repondre (with --relever): each reply answered
    // --confirmer-retard (with --relever): the late policy applies though the
    // deadline passed while no run read the mail
    bool confirmer_retard = false;
    // --echeance "AAAA-MM-JJ HH:MM": the turn's deadline set, no window
    QString echeance;
    bool rappels = false; // --rappels: the reminders due, sent with --envoyer, no window
    // --partiel: the batch modes write what a stopped reading read
    bool partiel = false;
    std::optional<double> zoom; // --zoom K
    // --echelle F: the view pictures at F times the "x1" size (with --vues)
    std::optional<double> echelle;
    // --ordres FICHIER: the orders of the file played, no window
    QString ordres;

    // Stop before any window: write `sortie` (to standard output when `code`
    // is 0, to the error output otherwise) and exit with `code`.
    bool terminer = false;
    int code = 0;
    QString sortie;
};

// Exit status for a command line that cannot be understood.
inline constexpr int code_erreur_ligne = 2;

// Reads the arguments, the program's name first. Needs no QCoreApplication.
options analyser_ligne(const QStringList& arguments);

// The arguments as main() receives them. Give these to analyser_ligne, not
// QCoreApplication::arguments(), from which QApplication has taken out its
// own options (-style, -platform, ...): the two would then disagree, and a
// line refused before QApplication exists would be accepted after it.
QStringList arguments_programme(int argc, char** argv);

// The French usage text printed by --help.
QString texte_aide();

// True when the run opens no window (--vues, --image, --courrier, --ordres,
// --help, --version, or a line that cannot be understood), so that main()
// chooses the offscreen platform before QApplication exists.
bool sans_fenetre(const options& o);

} // namespace vorlan
