/*
 * Decides what happens when the user leaves a field of a mask. ControllaUscitaCampo first rewrites
 * the value in the form of its input type, then checks it against limits, list or calendar, then
 * against the control table, and last marks negative numbers in red. Each doubtful value becomes
 * lines of text passed to the callback in TContestoUscita, whose answer either stops the exit at
 * once or lets the remaining steps run. The Righe functions build those lines and touch no field.
 */
#include "masks/core/controllouscita.h"

#include "framework/globals.h"
#include "framework/textutils.h"
#include "masks/core/controllocodicefiscale.h"
#include "masks/core/formaticampo.h"
#include "platform/italian.h"

#include <QRegularExpression>

namespace {

// Puts the lines to the user and reduces the reply to two values, so callers need to compare with
// RispostaCorreggi alone.
int chiedi(const TContestoUscita& ctx, const QStringList& righe)
{
    // With no callback there is nobody to accept the value, so the answer is the strict one and
    // the exit is refused.
    if (!ctx.avviso)
        return RispostaCorreggi;
    const int r = ctx.avviso(righe);
    // Anything but "Continua" keeps the user in the field.
    return r == RispostaContinua ? RispostaContinua : RispostaCorreggi;
}

QString dataDaSeriale(double s) { return qrv::formatDateIt(DataDaSeriale(s)); }

// What a number or integer field says of a text that is no value of its kind,
// and the example it gives.
struct TNonNumero {
    TClasseValore classe;
    const char* cosa;
    const char* esempio;
};
// Searched by class in RigheNonNumero. The examples follow the decimals of the class:
// cvImportoCent shows two, cvImportoUnita and cvTroncato none. A class without a row gets the
// generic line.
constexpr TNonNumero kNonNumero[] = {
    {cvImportoCent, "Importo non valido: ", "1.234,56"},
    {cvImportoUnita, "Importo non valido: ", "1.234"},
    {cvTroncato, "Importo non valido: ", "1.234"},
    {cvPercentuale, "Percentuale non valida: ", "12,50"},
    {cvDecimali, "Numero non valido: ", "1234,567"},
    {cvNumeroLibero, "Numero non valido: ", "1234,567"},
    {cvIntero, "Numero intero non valido: ", "12"},
};

// A text of the shape dd/mm/yyyy: when it is no date, the date does not exist
// (31/02/2024), its format is right.
bool FormaData(const QString& d)
{
    // Tests the shape alone: 31/02/2024 matches and 31/2/24 does not. Static, so the pattern is
    // built once and reused at every exit.
    static const QRegularExpression re(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    return re.match(d).hasMatch();
}

} // namespace

QStringList RigheNonNumero(int tipoInput, const QString& testo)
{
    // An input type without traits gives null here; the test of t in the loop then leads to the
    // generic line.
    const TTrattiTipoInput* t = GetTrattiTipoInput(tipoInput);
    for (const TNonNumero& n : kNonNumero)
        if (t && n.classe == t->classe)
            return {QString::fromUtf8(n.cosa) + testo, QStringLiteral("Es.: ") + QString::fromUtf8(n.esempio)};
    return {QStringLiteral("Valore non valido: ") + testo};
}

QStringList RigheDataInesistente(const QString& data)
{
    return {QStringLiteral("Data inesistente: ") + data};
}

QStringList RigheFormatoData(const QDate& oggi)
{
    // Today's date serves as the example, in both accepted spellings: 05/03/2025 - 05032025.
    const QString d = qrv::formatDateIt(oggi);
    QString senzaBarre = d;
    senzaBarre.remove(QLatin1Char('/'));
    return {QStringLiteral("Formato data non valido"), QStringLiteral("Es.: "), d + QStringLiteral(" - ") + senzaBarre};
}

QStringList RigheFuoriLimiti(double min, double max)
{
    return {QStringLiteral("Valore fuori dai limiti."), QStringLiteral("Min: ") + qrv::formatNumberIt(min, 2, false),
            QStringLiteral("Max: ") + qrv::formatNumberIt(max, 2, false)};
}

QStringList RigheFuoriLimitiInteri(int min, int max)
{
    return {QStringLiteral("Valore fuori dai limiti."), QStringLiteral("Min: ") + QString::number(min),
            QStringLiteral("Max: ") + QString::number(max)};
}

QStringList RigheDataFuoriLimiti(double minSeriale, double maxSeriale)
{
    return {QStringLiteral("Data fuori dai limiti."), QStringLiteral("Min: ") + dataDaSeriale(minSeriale),
            QStringLiteral("Max: ") + dataDaSeriale(maxSeriale)};
}

// Runs the four steps in order on one field. The first answer of RispostaCorreggi ends the exit
// with procedi false; after RispostaContinua the later steps still run, so one exit can ask more
// than once. The field itself is changed along the way, even when the exit is refused.
TRisultatoUscita ControllaUscitaCampo(TCampoMaschera& campo, const TContestoUscita& ctx)
{
    TRisultatoUscita r;
    const int tipo = campo.TipoInput();
    const TTrattiTipoInput* tratti = campo.Tratti();
    // A field with no input type, or one without traits, has no rules to apply and is left as it
    // is.
    if (tipo == 0 || !tratti)
        return r;
    auto correggi = [&] {
        r.procedi = false;
        return r;
    };

    // 1. Tidy the value the user left. A text that is no number is never
    // read as 0: the field keeps the value it had, and says why.
    if (IsTipoNumero(tipo) || IsTipoIntero(tipo)) {
        // Read before RipristinaValore, because the message must quote what the user typed and not
        // the restored value.
        const QString digitato = campo.TestoControllo();
        const TCampoMaschera::TLettura lettura = campo.LetturaNumero();
        if (lettura != TCampoMaschera::TLettura::Valido) {
            campo.RipristinaValore();
            int min = 0, max = 0;
            campo.GetIntRange(min, max);
            // Text that is no number gets an example of its kind; any other failed reading gets
            // the integer limits.
            const QStringList righe = lettura == TCampoMaschera::TLettura::NonNumero ? RigheNonNumero(tipo, digitato)
                                                                                    : RigheFuoriLimitiInteri(min, max);
            // The answer is kept and acted on only after the value is written back, so the field
            // shows its restored value whether the user corrects or continues. On continuing, step
            // 2 checks that restored value.
            const bool corregge = chiedi(ctx, righe) == RispostaCorreggi;
            // The value it had, shown as its type shows it.
            if (IsTipoNumero(tipo))
                campo.SetAsFloat(campo.AsFloat());
            else
                campo.SetAsInteger(campo.AsInteger());
            if (corregge)
                return correggi();
        } else if (IsTipoNumero(tipo)) {
            campo.SetAsFloat(campo.AsFloat());
        } else {
            campo.SetAsInteger(campo.AsInteger());
        }
    } else if (IsTipoData(tipo)) {
        // A text that normalises to nothing skips the whole branch: an empty date raises no
        // question.
        const QString d = NormalizzaData(campo.TestoControllo());
        if (!d.isEmpty()) {
            if (IsDataValida(d)) {
                campo.SetAsString(d);
            } else {
                // The user keeps the normalised text to correct.
                campo.SetTestoDigitato(d);
                // 31/02/2024 has the right shape and is reported as a date that does not exist; a
                // text of another shape gets the format message with today's date as the example.
                const QStringList righe = FormaData(d) ? RigheDataInesistente(d) : RigheFormatoData(ctx.oggi);
                if (chiedi(ctx, righe) == RispostaCorreggi)
                    return correggi();
            }
        }
    } else if (tipo == TIPO_INPUT_CHECKBOX) {
        // Only a request to the caller, and not made for a read-only box; the value is not touched
        // here.
        r.ripristinaAspettoCheckBox = !campo.ReadOnly();
    } else if (tipo == TIPO_INPUT_MESI) {
        campo.SetAsString(campo.AsString());
    } else if (IsTipoAnagrafica(tipo)) {
        // Surname and name are passed empty, which switches off the agreement with them; an empty
        // code or one beginning with "#" passes. The variant without a dialog is used because the
        // message goes through ctx.messaggioCodice.
        const TEsitoControllo esito = EsitoControllaCodiceFiscale(campo.AsString(), QString(), QString());
        if (!esito.ok && ctx.messaggioCodice)
            ctx.messaggioCodice(esito);
        campo.SetAsString(campo.AsString());
        // A code the check refuses is never passed over, whatever the setting
        // on limits says: the user corrects it (or empties the field), so
        // that the section never saves it.
        if (!esito.ok)
            return correggi();
    } else if (IsTipoLookup(tipo)) {
        campo.SetAsString(campo.AsString());
    }

    // 2. Check it. Zero and empty values are never range-checked.
    if (IsTipoNumero(tipo)) {
        double min, max;
        campo.GetFloatRange(min, max);
        const double x = campo.AsFloat();
        // The limits themselves are allowed: with 10 to 100, 100 passes and 5 raises the question.
        // The question comes last in the condition, so it is put only for a value already found
        // out of range.
        if (x != 0.0 && (x < min || x > max) && chiedi(ctx, RigheFuoriLimiti(min, max)) == RispostaCorreggi)
            return correggi();
    } else if (IsTipoData(tipo)) {
        const QString s = campo.AsString();
        // Tested again because the user may have continued past an invalid date in step 1; such a
        // text has no serial number to compare.
        if (IsDataValida(s)) {
            double min, max;
            campo.GetFloatRange(min, max);
            // The limits of a date field are held as serial numbers in the float range, so the
            // date is converted before comparing.
            const double seriale = SerialeDaData(qrv::parseDateIt(s));
            if ((seriale < min || seriale > max) && chiedi(ctx, RigheDataFuoriLimiti(min, max)) == RispostaCorreggi)
                return correggi();
        }
    } else if (IsTipoIntero(tipo)) {
        int min, max;
        campo.GetIntRange(min, max);
        const int n = campo.AsInteger();
        if (n != 0 && (n < min || n > max) && chiedi(ctx, RigheFuoriLimitiInteri(min, max)) == RispostaCorreggi)
            return correggi();
    } else if (IsTipoLista(tipo)) {
        const QString v = campo.AsString().trimmed();
        // A combo box without entries accepts any value, since there is nothing to compare with.
        // Case counts: "a" is not found in a list that holds "A".
        if (!v.isEmpty() && campo.GetCountComboBox() > 0 && !campo.ComboBoxValore().contains(v, Qt::CaseSensitive)) {
            if (chiedi(ctx, {QStringLiteral("Valore non presente nella lista.")}) == RispostaCorreggi)
                return correggi();
            // Reached when the user keeps a value outside the list; the caller finds the flag in
            // the result.
            r.focusControlloAttivo = true;
        }
    } else if (tipo == TIPO_INPUT_GG_MM) {
        const QString v = campo.AsString().trimmed();
        // Day and month alone are no date, so the return's year is appended: 1805 with 2025
        // becomes 18052025 before normalising. An empty field would leave just the year, hence the
        // test of v below.
        const QString d = NormalizzaData(v + QString::number(AnnoDichiarazione));
        if (!v.isEmpty() && !IsDataValida(d)) {
            // The year is the return's: 2902 does not exist in a year that is not a leap year.
            const QStringList righe = FormaData(d) ? RigheDataInesistente(d)
                                                   : QStringList{QStringLiteral("Formato data non valido"), QStringLiteral("Esempio: 1805")};
            if (chiedi(ctx, righe) == RispostaCorreggi)
                return correggi();
        }
    } else if (tipo == TIPO_INPUT_MM_AAAA) {
        const QString v = campo.AsString().trimmed();
        // Month and year are completed with day 01, which exists in every month, so a failure
        // comes from what the user typed: 102010 is tested as 01102010.
        const QString d = NormalizzaData(QStringLiteral("01") + v);
        if (!v.isEmpty() && !IsDataValida(d)) {
            // mid(3) drops the added "01/", so the message shows 13/2010 and not a day the user
            // never typed.
            const QStringList righe = FormaData(d) ? RigheDataInesistente(d.mid(3))
                                                   : QStringList{QStringLiteral("Formato data non valido"), QStringLiteral("Es.: 102010")};
            if (chiedi(ctx, righe) == RispostaCorreggi)
                return correggi();
        }
    }

    // 3. The control table.
    if (campo.HaTabellaDiControllo()) {
        // Independent of the input type: a value that passed step 2, or that the user kept there,
        // must still be in the table. An empty value is not looked up.
        const QString v = campo.AsString().trimmed();
        if (!v.isEmpty() && !campo.EsisteInTabellaDiControllo(v)) {
            if (chiedi(ctx, {QStringLiteral("Valore non presente in tabella")}) == RispostaCorreggi)
                return correggi();
            r.focusControlloAttivo = true;
        }
    }

    // 4. Negative values in red.
    if ((IsTipoNumero(tipo) && campo.AsFloat() < 0) || (IsTipoIntero(tipo) && campo.AsInteger() < 0))
        campo.SetTestoRosso(true);
    // Reached only when no answer asked for a correction. The red above is only ever switched on
    // here, not off.
    return r;
}
