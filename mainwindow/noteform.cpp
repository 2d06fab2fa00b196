#include "mainwindow/noteform.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "framework/finestre.h"
#include "framework/messages.h"

TNoteForm::TNoteForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Appunti"));
    resize(708, 545);
    auto* v = new QVBoxLayout(this);
    auto* barra = new QLabel(QStringLiteral("Azioni"), this);
    barra->setObjectName(QStringLiteral("BarAzioni"));
    v->addWidget(barra);
    MemoDich = new QPlainTextEdit(this);
    MemoDich->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoDich->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    v->addWidget(MemoDich, 1);
    CentraFinestra(this);
}

QString EditaAppunti(const QString& Testo)
{
    QString risultato = Testo;
    try {
        TNoteForm f;
        f.MemoDich->setPlainText(Testo);
        f.exec();
        risultato = f.MemoDich->toPlainText();
    } catch (...) {
        ViewMessaggio({QStringLiteral("NoteForm")});
    }
    return risultato;
}
