/*
 * Shows a fixed list of commands in a small modeless window and, through ouvrir, keeps one such
 * window at a time. The pointer ouvert is the state shared by the static methods and the
 * constructor's finished handler. ouvrir creates the window or brings the existing one forward;
 * closing it empties ouvert and schedules its deletion, so the next call builds another.
 */
#include "dialogs/frmhelp.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlan {

namespace {
// Does not own the window. A QPointer turns null when its object is destroyed, so a window deleted
// along with its parent leaves no dangling pointer here.
QPointer<frmhelp> ouvert;
}

QStringList frmhelp::lignes()
{
    // The order here is the order on screen. An empty QString gives a blank line between sections,
    // and leading spaces are kept as indentation.
    return {
        QStringLiteral("Touches rapides pour manipuler les engins :"),
        QString(),
        QStringLiteral("Les actions de la souris"),
        QStringLiteral("click sélectionne le véhicule le plus proche"),
        QStringLiteral("shift+glisser, déplace le véhicule sur le centre de la souris"),
        QStringLiteral("shift+glisser droit, tourne le véhicule suivant la difficulté (Pivot)"),
        QStringLiteral(" si difficulté est 1 ou 4 tourne autour de son centre"),
        QStringLiteral(" si difficulté est 2 arriere gauche fixe"),
        QStringLiteral(" si difficulté est 3 arriere droite fixe"),
        QStringLiteral(" si difficulté est 5 avant gauche fixe"),
        QStringLiteral(" si difficulté est 6 avant droite fixe"),
        QString(),
        QStringLiteral("Les actions réelles"),
        QStringLiteral("  1-6 choisi la difficulté pour les déplacements ci dessous"),
        QStringLiteral("  s avancer de 1"),
        QStringLiteral("  z avancer de x/4"),
        QStringLiteral("  q tourner à gauche"),
        QStringLiteral("  d tourner à droite"),
        QStringLiteral("  w drift gauche"),
        QStringLiteral("  c drift droit"),
        QStringLiteral("  x reculer 1/2"),
        QStringLiteral("  W début tonneau/arret urgence gauche"),
        QStringLiteral("  C début tonneau/arret urgence droite"),
        QStringLiteral("  X début tonneau aléatoire"),
        QStringLiteral("  Q Décrochage virage gauche"),
        QStringLiteral("  D Décrochage virage droite"),
        QStringLiteral("  E toupie a droite"),
        QStringLiteral("  A toupie a gauche"),
        QStringLiteral("  Z toupie aléatoire"),
        QStringLiteral("  espace tracer les lignes de tir"),
        QString(),
        QStringLiteral("Les controles : déplacements décomposés"),
        QStringLiteral("  ^Q = rotation gauche 15°"),
        QStringLiteral("  ^D = rotation droite 15°"),
        QStringLiteral("  ^A = rotation gauche -15°"),
        QStringLiteral("  ^E = rotation droite -15°"),
        QStringLiteral("  ^W = décalage gauche 1/4"),
        QStringLiteral("  ^C = décalage droite 1/4"),
        QStringLiteral("  ^S = avancer de 1"),
        QStringLiteral("  ^X = reculer de 1/2"),
        QString(),
        QStringLiteral("Diverses touches"),
        QStringLiteral("  echap : minimise la fenetre"),
        QStringLiteral("  Alt-Backspace : undo sur le véhicule courant"),
        QString(),
        QStringLiteral("Fonctions diverses :"),
        QStringLiteral("  calcul des distances de tir : selectionner l'option, clicker le point de "
                       "départ, le déplacement indique la distance dans la barre de titre"),
    };
}

// CustomizeWindowHint drops the default title-bar hints, so only those listed remain: a title, a
// system menu and a close button, with no minimise or maximise.
frmhelp::frmhelp(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmhelp"));
    setWindowTitle(QStringLiteral("Les shortcuts que tu adores"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(382, 237); // 5730 x 3555 twips

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No sideways scrolling is needed: a QPlainTextEdit wraps long lines at its own width by
    // default.
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses the default button; Escape rejects the dialog: both close it.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // Either way the window is unloaded, not just hidden.
    connect(this, &QDialog::finished, this, [this] {
        // The constructor is public, so a window made without ouvrir may end here too; it must not
        // clear the pointer to another one.
        if (ouvert == this)
            ouvert.clear(); // a new opening loads a new window at once
        // Deferred because this runs inside the window's own signal: deleting it here would
        // destroy the object still emitting. A repeated request, as WA_DeleteOnClose may make, is
        // harmless.
        deleteLater();
    });

    auto* bas = new QHBoxLayout;
    bas->addStretch(1);
    bas->addWidget(cmdOK);
    bas->addStretch(1);
    auto* tout = new QVBoxLayout(this);
    tout->setContentsMargins(6, 6, 6, 6);
    tout->addWidget(Text1, 1);
    tout->addLayout(bas);

    // Filled anew at each load.
    Text1->clear();
    texte_.clear();
    // The last line gets its CR LF too, and an empty entry becomes a bare CR LF. The replacement
    // below works on a copy because replace() changes its string in place, and texte() must keep
    // the CR LF form.
    for (const QString& l : lignes())
        texte_ += l + QStringLiteral("\r\n");
    // The box shows plain line breaks; CR LF would show as two.
    Text1->setPlainText(QString(texte_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

frmhelp* frmhelp::ouvrir(QWidget* parent)
{
    // parent counts only when a window is created; an open one keeps the parent it was given
    // first.
    if (!ouvert)
        ouvert = new frmhelp(parent);
    ouvert->show();
    // For a window already open but covered by others, show() changes nothing; raising and
    // activating bring it to the front.
    ouvert->raise();
    ouvert->activateWindow();
    return ouvert;
}

void frmhelp::fermer()
{
    // With no window open the pointer tests false and the call does nothing.
    if (ouvert) {
        ouvert->close();
        // Destroyed now, so that a later opening loads a fresh window.
        delete ouvert.data();
    }
}

frmhelp* frmhelp::instance()
{
    // Never creates a window. After a close it gives nullptr even while the old window still
    // awaits its deferred deletion.
    return ouvert;
}

} // namespace vorlan
