// The command line on any arguments (the input cut at its NUL bytes, read
// as main() reads them): either a stop with a French text and a known exit
// status, or options that hold together; and those options, written back as
// a line, read back the same.
#include "commun.h"

#include "app/ligne_commande.h"

#include <QDir>

#include <vector>

namespace {

using namespace vorlan;

// The only zooms an accepted line may give. Each is exact in binary, so verifier can compare with
// ==.
constexpr double zooms[] = {0.5, 1, 2, 3, 4, 5, 10, 20};

// Takes the pieces by value, because argv needs writable strings that outlive the call to
// arguments_programme.
QStringList lire(std::vector<std::string> morceaux)
{
    std::vector<char*> argv;
    static char nom[] = "vorlan";
    argv.push_back(nom);
    for (std::string& m : morceaux)
        argv.push_back(m.data());
    // As for main(), argv[argc] is null; the count therefore leaves this entry out.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;
    const QStringList arguments = arguments_programme(argc, argv.data());
    // Every argument must come through, empty ones included.
    VERIFIER(arguments.size() == argc);
    return arguments;
}

void verifier(const options& o)
{
    // On a stop only the text and status are checked. The program's prefix is required for an
    // error, not for status 0.
    if (o.terminer) {
        VERIFIER(!o.sortie.isEmpty());
        VERIFIER(o.code == 0 || o.code == code_erreur_ligne);
        if (o.code != 0)
            VERIFIER(o.sortie.startsWith(QStringLiteral("vorlan : ")));
        return;
    }
    if (o.zoom) {
        bool connu = false;
        for (double z : zooms)
            connu = connu || *o.zoom == z;
        VERIFIER(connu);
    }
    // A scale needs --vues and lies above 0, up to 20; a NaN fails these comparisons too.
    if (o.echelle)
        VERIFIER(o.vues && *o.echelle > 0 && *o.echelle <= 20);
    if (o.envoyer)
        VERIFIER(o.courrier);
    if (o.partiel)
        VERIFIER(o.vues || o.image);
    // A folder is either empty or absolute and already clean: "/a/../b" would fail, as cleanPath
    // makes it "/b".
    VERIFIER(o.dossier.isEmpty() || (QDir::isAbsolutePath(o.dossier) && QDir::cleanPath(o.dossier) == o.dossier));
    if (o.demo)
        VERIFIER(o.dossier.isEmpty() && o.fichier_voitures == QStringLiteral("cars.txt") &&
                 o.fichier_decors == QStringLiteral("decors.txt"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::vector<std::string> morceaux;
    std::string m;
    // Each NUL ends an argument, so "a", NUL, NUL, "b" gives "a", "" and "b". Bytes after the
    // twelfth argument are ignored.
    for (std::size_t i = 0; i < size && morceaux.size() < 12; ++i) {
        if (data[i] == 0) {
            morceaux.push_back(m);
            m.clear();
        } else {
            m += static_cast<char>(data[i]);
        }
    }
    if (morceaux.size() < 12 && !m.empty())
        morceaux.push_back(m);

    const QStringList arguments = lire(morceaux);
    const options o = analyser_ligne(arguments);
    verifier(o);
    if (o.terminer)
        return 0;

    // The same request written plainly: the options, then "--" and the names.
    QStringList ligne{QStringLiteral("vorlan")};
    if (o.vues)
        ligne << QStringLiteral("--vues");
    if (o.image)
        ligne << QStringLiteral("--image");
    if (o.demo)
        ligne << QStringLiteral("--demo");
    if (o.courrier)
        ligne << QStringLiteral("--courrier");
    if (o.envoyer)
        ligne << QStringLiteral("--envoyer");
    if (o.partiel)
        ligne << QStringLiteral("--partiel");
    // Six significant digits, Qt's default, are enough for every value in zooms.
    if (o.zoom)
        ligne << QStringLiteral("--zoom") << QString::number(*o.zoom);
    // 17 significant digits bring any double back exactly, which the == on echelle below relies
    // on.
    if (o.echelle)
        ligne << QStringLiteral("--echelle") << QString::number(*o.echelle, 'g', 17);
    if (!o.demo) {
        // After "--" a name that begins with a dash is not taken for an option.
        ligne << QStringLiteral("--");
        if (!o.dossier.isEmpty())
            ligne << o.dossier;
        else
            ligne << o.fichier_voitures << o.fichier_decors;
    }
    const options p = analyser_ligne(ligne);
    VERIFIER(!p.terminer);
    VERIFIER(p.vues == o.vues && p.image == o.image && p.demo == o.demo && p.partiel == o.partiel &&
             p.zoom == o.zoom && p.echelle == o.echelle && p.courrier == o.courrier && p.envoyer == o.envoyer);
    // File names are compared even when a folder was written in their place, so both readings must
    // leave the same values there.
    VERIFIER(p.dossier == o.dossier && p.fichier_voitures == o.fichier_voitures &&
             p.fichier_decors == o.fichier_decors);
    return 0;
}
