#include "masks/widgets/lunghezzacampo.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "framework/messages.h"

TLunghezzaCampo::TLunghezzaCampo(int Massimo, const QString& Nome, QObject* parent)
    : QValidator(parent), massimo_(Massimo), nome_(Nome)
{
}

QStringList TLunghezzaCampo::Messaggio(const QString& Nome, int Massimo)
{
    // The maintenance console's words for the same refusal, without the text itself.
    return {QStringLiteral("Valore troppo lungo per il campo %1 (massimo %2 caratteri)").arg(Nome).arg(Massimo),
            QStringLiteral("Il testo è stato troncato a %1 caratteri.").arg(Massimo)};
}

QValidator::State TLunghezzaCampo::validate(QString& input, int& pos) const
{
    const int prima = lunghezza_;
    if (massimo_ <= 0 || input.size() <= massimo_) {
        lunghezza_ = int(input.size());
        return Acceptable;
    }
    const int inseriti = int(input.size()) - prima;
    // One key too many: refused, the text stays as it was.
    if (inseriti <= 1)
        return Invalid;
    // What went in ends at the cursor: its tail goes, the text after it stays.
    const int eccesso = int(input.size()) - massimo_;
    const int via = std::min(eccesso, std::min(pos, std::max(inseriti, 0)));
    input.remove(pos - via, via);
    pos -= via;
    if (input.size() > massimo_)
        input.truncate(massimo_);
    pos = std::min(pos, int(input.size()));
    lunghezza_ = int(input.size());
    // Told once the edit is over: a dialog inside the edit's own change would
    // run while the box is between two texts.
    const QStringList righe = Messaggio(nome_, massimo_);
    QPointer<QObject> vivo(parent());
    QTimer::singleShot(0, [righe, vivo] {
        if (vivo)
            ViewMessaggio(righe, QString(), mtWarning);
    });
    return Acceptable;
}
