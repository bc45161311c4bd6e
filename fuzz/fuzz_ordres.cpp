// The orders reader on any text: no crash; every fault lies on a line of
// the text, at a column of that line (or just past its end), with a
// sentence; and a text that checks clean plays without error through the
// game in progress, every phase of it undone after.
#include "commun.h"

#include "files/champs.h"
#include "model/generateur.h"
#include "partie/jeu_ordres.h"
#include "partie/partie.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

namespace {

using namespace vorlan;

const std::vector<std::string> noms = {"Le Requin", "La Mouche", "Brutus", "Vipère", "Le Corbeau", "Mamie Jeanne",
                                       "Phase Finale", ""};

// A game whose vehicles bear those names, opened once and never destroyed:
// its journal's last line would be written after the per-thread data the
// writer uses is gone.
partie& la_partie()
{
    static generateur* g = new generateur(1);
    static partie& p = *new partie(*g);
    static bool ouverte = false;
    if (!ouverte) {
        const QString d = vorlan::fuzz::chemin_temporaire(QStringLiteral("jeu"));
        VERIFIER(QDir().mkpath(d));
        QImage board(48, 32, QImage::Format_RGB32);
        board.fill(qRgb(200, 190, 150));
        board.setPixel(24, 16, qRgb(0, 0, 0));
        VERIFIER(board.save(d + QStringLiteral("/board.png")));
        std::string voitures;
        int i = 0;
        for (const std::string& n : noms)
            voitures += std::to_string(4 + 5 * i++) + ";16;0;1;2;" + n + ";v.png;0;0;0;0\r\n";
        QFile f(d + QStringLiteral("/cars.txt"));
        VERIFIER(f.open(QIODevice::WriteOnly));
        f.write(vers_cp1252(voitures));
        f.close();
        QFile c(d + QStringLiteral("/config.txt"));
        VERIFIER(c.open(QIODevice::WriteOnly));
        c.write("48;32;0;0;board.png\r\n");
        c.close();
        VERIFIER(p.ouvrir(d, QStringLiteral("cars.txt"), QStringLiteral("decors.txt")).ok);
        ouverte = true;
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QString texte = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ordres r = lire_ordres(texte, noms);
    QStringList lignes = texte.split(u'\n');
    for (const faute_ordres& f : r.fautes) {
        VERIFIER(f.ligne >= 1 && f.ligne <= lignes.size());
        VERIFIER(f.colonne >= 1 && f.colonne <= lignes[f.ligne - 1].size() + 1);
        VERIFIER(!f.message.isEmpty());
        VERIFIER(!texte_faute(QStringLiteral("o.txt"), f).isEmpty());
    }
    if (!r.bon())
        return 0;
    int numero = 0;
    for (const phase_ordres& p : r.phases) {
        VERIFIER(p.numero == ++numero);
        for (const ligne_ordres& l : p.lignes) {
            VERIFIER(l.vehicule >= 1 && l.vehicule <= static_cast<int>(noms.size()));
            for (const ordre& o : l.commandes)
                VERIFIER(o.difficulte >= 0 && o.difficulte <= 6);
        }
    }
    partie& p = la_partie();
    const QString avant = QString::number(p.le_jeu().voitures.Item(1).Posx(), 'g', 17);
    joueur_ordres j(p, r, 1);
    std::vector<rapport_phase> rapports;
    VERIFIER(j.jouer_tout(rapports).ok);
    VERIFIER(rapports.size() == r.phases.size());
    while (j.phase_annulable())
        VERIFIER(j.annuler_phase().ok);
    VERIFIER(QString::number(p.le_jeu().voitures.Item(1).Posx(), 'g', 17) == avant);
    return 0;
}
