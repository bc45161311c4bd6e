// The orders reader on any text: no crash; every fault lies on a line of
// the text, at a column of that line (or just past its end), with a
// sentence; and a text that checks clean holds only commands the
// manoeuvres run.
#include "commun.h"

#include "manoeuvres/manoeuvres.h"
#include "partie/ordres_texte.h"

#include <QStringList>

namespace {

using namespace vorlan;

const std::vector<std::string> noms = {"Le Requin", "La Mouche", "Brutus", "Vipère", "Le Corbeau", "Mamie Jeanne",
                                       "Phase Finale", ""};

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
            for (const ordre& o : l.commandes) {
                VERIFIER(o.difficulte >= 0 && o.difficulte <= 6);
                zepion v;
                int d = o.difficulte == 0 ? 1 : o.difficulte;
                VERIFIER(executer(o.commande, o.index, v, d, [] { return 0.25; }).has_value());
            }
        }
    }
    return 0;
}
