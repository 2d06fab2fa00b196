#include "masks/core/valoricampo.h"

#include "masks/core/copiacondivisa.h"
#include "framework/textutils.h"
#include "masks/core/formaticampo.h"
#include "masks/core/importi.h"
#include "platform/italian.h"

#include <QRegularExpression>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>


namespace {

// Truncation toward zero of a number into a 32-bit integer; values beyond the
// range stop at its ends instead of wrapping.
int troncaIntero(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double t = std::trunc(x);
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(t);
}

// The classes read as a number from their text (decimals too).
bool letturaNumerica(TClasseValore c)
{
    switch (c) {
    case cvImportoCent:
    case cvImportoUnita:
    case cvDecimali:
    case cvTroncato:
    case cvNumeroLibero:
    case cvPercentuale:
        return true;
    default:
        return false;
    }
}

// The classes written from a number, formatted (decimals are written as given).
bool scritturaNumerica(TClasseValore c)
{
    return c != cvDecimali && letturaNumerica(c);
}

// An item of a value list by its 1-based position; Def when there is none.
QString voce(const QStringList& l, bool lista, int indice, const QString& def)
{
    return lista && indice >= 1 && indice <= l.size() ? l.at(indice - 1) : def;
}

void impostaVoce(QStringList& l, bool lista, int indice, const QString& v)
{
    if (lista && indice >= 1 && indice <= l.size())
        l[indice - 1] = v;
}

// The text a number type shows for a value (already rounded as its class
// rounds), through the general conversion and decoration.
QString testoGenerale(TClasseValore classe, bool breve, double x)
{
    switch (classe) {
    case cvImportoCent:
    case cvImportoUnita: {
        QString s = FormattaMigliaia(VuotoSeZero(CompletaDecimali(NumeroATesto(x))));
        return classe == cvImportoUnita && breve ? FormaBreve(s) : s;
    }
    case cvPercentuale:
        return VuotoSeZero(CompletaDecimali(NumeroATesto(x)));
    case cvTroncato: {
        QString s = FormattaMigliaia(VuotoSeZero(TroncaDecimali(NumeroATesto(x))));
        return breve ? FormaBreve(s) : s;
    }
    case cvNumeroLibero:
        return FormattaMigliaia(VuotoSeZero(NumeroATesto(x)));
    default:
        return NumeroATesto(x);
    }
}

// The class shows no decimals: its text reads as the value cut.
bool troncaDecimali(TClasseValore classe, bool breve)
{
    return classe == cvTroncato || (classe == cvImportoUnita && breve);
}

// A number-edit write of x keeps its number beside its text (see
// scriviNumero): zero, a whole number testoIntero writes, or a short decimal
// in a class that keeps its decimals.
bool scritturaTieneNumero(TClasseValore classe, bool breve, double x, bool breveDecimale)
{
    return x == 0.0 || (std::fabs(x) < 1e12 && x == std::trunc(x)) || (breveDecimale && !troncaDecimali(classe, breve));
}

// Zero's text for each class, short or not, as the general conversion gives
// it (the last write step trims it), worked out once: formatting it again for
// every field of every form was a tenth of opening a section.
const QString& testoZero(TClasseValore classe, bool breve)
{
    constexpr int classi = cvLookupPIva + 1;
    static const auto testi = [] {
        std::array<std::array<QString, 2>, classi> t;
        for (int c = 0; c < classi; ++c)
            for (int b = 0; b < 2; ++b)
                t[size_t(c)][size_t(b)] = testoGenerale(TClasseValore(c), b == 1, 0.0).trimmed();
        return t;
    }();
    return testi[size_t(classe)][breve ? 1 : 0];
}

// A whole number of up to twelve digits as testoGenerale writes it, without
// the general conversion: its digits, grouped by three with dots where the
// class groups them (four digits or more), ",00" where the class completes
// the decimals. Nothing for zero and for any other value.
std::optional<QString> testoIntero(TClasseValore classe, bool breve, double x)
{
    if (x == 0.0 || !(std::fabs(x) < 1e12) || x != std::trunc(x))
        return std::nullopt;
    // the short view (units and cut numbers only) drops the dots and decimals
    const bool corta = breve && (classe == cvImportoUnita || classe == cvTroncato);
    const bool decimali = !corta && (classe == cvImportoCent || classe == cvImportoUnita || classe == cvPercentuale);
    const bool gruppi = !corta && classe != cvPercentuale;
    char16_t buf[32];
    char16_t* const fine = buf + std::size(buf);
    char16_t* p = fine;
    if (decimali) {
        *--p = u'0';
        *--p = u'0';
        *--p = u',';
    }
    const long long n = static_cast<long long>(x);
    unsigned long long a = n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    const bool raggruppa = gruppi && a >= 1000;
    for (int k = 0; a != 0; ++k, a /= 10) {
        if (raggruppa && k > 0 && k % 3 == 0)
            *--p = u'.';
        *--p = char16_t(u'0' + a % 10);
    }
    if (n < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), qsizetype(fine - p));
}

const TSetCaratteri kCifre = TSetCaratteri::Intervallo('0', '9');
const TSetCaratteri kNumero = kCifre + TSetCaratteri("+,-");
const TSetCaratteri kIntero = kCifre + TSetCaratteri("+-");

} // namespace

void TCampoMaschera::cambiaForma()
{
    forma_ = qrv::nuovoTimbro();
}

TCampoMaschera::TCampoMaschera(const TResInfoData& dati)
    : dati_(dati), forma_(qrv::nuovoTimbro())
{
    stato_.tipoInput = dati.TipoInput;
    stato_.tratti = GetTrattiTipoInput(dati.TipoInput);
    // The description's required flag marks the field from the start.
    stato_.obbligatorio = dati.Obbligatorio;
    stato_.disabilitaDopoIlPrimo = dati.DisabilitaDopoIlPrimo;
}

namespace {

// A member added to the class and left out of the member-wise copy would
// survive a setting back: its size on this build's platform stops the build
// until it is added (and the size here changed with it). A member without
// storage of its own goes in TStato, which is copied whole.
#if defined(__GLIBCXX__) && defined(__x86_64__)
static_assert(sizeof(TCampoMaschera) == 544, "a new member of TCampoMaschera goes in TCampoMaschera::Ripristina too");
#endif

} // namespace

void TCampoMaschera::Ripristina(const TCampoMaschera& I)
{
    using qrv::assignIfOtherStorage;
    if (this == &I)
        return;
    if (forma_ != I.forma_) {
        dati_ = I.dati_;
        comboValore_ = I.comboValore_;
        comboDescrizione_ = I.comboDescrizione_;
        comboColonna_ = I.comboColonna_;
        valoriTabella_ = I.valoriTabella_;
        caption_ = I.caption_;
        hint_ = I.hint_;
        forma_ = I.forma_;
    }
    stato_ = I.stato_;
    assignIfOtherStorage(testo_, I.testo_);
    assignIfOtherStorage(valore_, I.valore_);
    if (I.OnCodiceLookup)
        OnCodiceLookup = I.OnCodiceLookup;
    else if (OnCodiceLookup)
        OnCodiceLookup = nullptr;
}

void TCampoMaschera::SetResInfoData(const TResInfoData& dati)
{
    dati_ = dati;
    cambiaForma();
    stato_.predefinito = false;
    // A kept number's text was made under the old view: a write of the same
    // number must format it again (the number read is the text's either way).
    stato_.haNumero = false;
}

// ---- the control's text -----------------------------------------------------

QString TCampoMaschera::TestoControllo() const
{
    const TTrattiTipoInput* t = Tratti();
    if (!t || stato_.tipoInput == 0)
        return QString();
    switch (t->controllo) {
    case coCheckBox:
        return stato_.spuntato ? QStringLiteral("X") : QString();
    case coBottone:
    case coNessuno:
        return QString();
    default:
        return testo_.trimmed();
    }
}

void TCampoMaschera::SetTestoDigitato(const QString& testo)
{
    stato_.predefinito = false;
    stato_.haNumero = false;
    if (haControllo())
        testo_ = testo;
}

TCampoMaschera::TLettura TCampoMaschera::LetturaNumero() const
{
    if (!haControllo() || TestoControllo().isEmpty())
        return TLettura::Valido;
    if (IsTipoNumero(stato_.tipoInput))
        return TestoANumeroOpt(testoNumero()) ? TLettura::Valido : TLettura::NonNumero;
    if (!IsTipoIntero(stato_.tipoInput))
        return TLettura::Valido;
    static const QRegularExpression cifre(QStringLiteral("^[+-]?\\d+$"));
    const QString t = TestoControllo();
    if (!cifre.match(t).hasMatch())
        return TLettura::NonNumero;
    bool ok = false;
    t.toInt(&ok);
    return ok ? TLettura::Valido : TLettura::FuoriScala;
}

void TCampoMaschera::RipristinaValore()
{
    stato_.predefinito = false;
    stato_.haNumero = false;
    if (haControllo())
        testo_ = valore_;
}

void TCampoMaschera::SetSpuntato(bool spuntato)
{
    stato_.predefinito = false;
    if (haControllo() && Tratti()->controllo == coCheckBox)
        stato_.spuntato = spuntato;
}

void TCampoMaschera::scriviTesto(const QString& testo)
{
    stato_.predefinito = false;
    stato_.haNumero = false;
    const TTrattiTipoInput* t = Tratti();
    if (!t || stato_.tipoInput == 0)
        return;
    switch (t->controllo) {
    case coCheckBox:
        // Only the text "X" itself checks the box: no blanks, no lower case.
        stato_.spuntato = testo == QLatin1String("X");
        return;
    case coBottone:
    case coNessuno:
        return;
    case coNumeroEdit:
        // A number keeps every digit it shows: cutting its decorated text to the
        // column's length would change the value (the range check guards size).
        testo_ = testo.trimmed();
        valore_ = testo_;
        return;
    default: {
        QString s = testo.trimmed();
        const int max = LunghezzaMassima();
        if (max > 0 && s.size() > max)
            s.truncate(max);
        testo_ = s;
        valore_ = s;
    }
    }
}

void TCampoMaschera::colora(bool negativo)
{
    stato_.predefinito = false;
    const TTrattiTipoInput* t = Tratti();
    if (!t || t->controllo == coCheckBox || t->controllo == coBottone || t->controllo == coNessuno)
        return;
    stato_.rosso = negativo;
}

QString TCampoMaschera::testoNumero() const
{
    QString s = TestoControllo();
    s.remove(Tratti()->classe == cvPercentuale ? QLatin1Char('%') : QLatin1Char('.'));
    return s;
}

void TCampoMaschera::PreparaModifica()
{
    stato_.predefinito = false;
    stato_.haNumero = false;
    if (!haControllo())
        return;
    colora(false);
    // A text that does not read is left as typed: the exit check refuses it.
    if (LetturaNumero() != TLettura::Valido)
        return;
    if (IsTipoNumero(stato_.tipoInput))
        testo_ = VuotoSeZero(NumeroATesto(AsFloat()));
    else if (IsTipoIntero(stato_.tipoInput))
        testo_ = VuotoSeZero(QString::number(AsInteger()));
    valore_ = testo_;
}

// ---- reading -----------------------------------------------------------------

QString TCampoMaschera::AsString() const
{
    const TTrattiTipoInput* t = Tratti();
    if (!t || stato_.tipoInput == 0)
        return QString();
    if (letturaNumerica(t->classe))
        return testoNumero();
    switch (t->classe) {
    case cvData: {
        const QString d = NormalizzaData(TestoControllo());
        return IsDataValida(d) ? d : QString();
    }
    case cvMese: {
        const int n = TestoAIntero(TestoControllo(), 0);
        return n == 0 ? QString() : PadSinistra(QString::number(n), LunghezzaMassima(), QLatin1Char('0'));
    }
    default:
        return TestoControllo();
    }
}

int TCampoMaschera::AsInteger() const
{
    const TTrattiTipoInput* t = Tratti();
    if (!t || stato_.tipoInput == 0)
        return 0;
    if (letturaNumerica(t->classe))
        return troncaIntero(stato_.haNumero ? stato_.numero : TestoANumero(testoNumero()));
    switch (t->classe) {
    case cvCheckBox:
        return stato_.spuntato ? 1 : 0;
    default:
        // Dates too: "01/02/2025" is no integer and reads 0.
        return TestoAIntero(TestoControllo(), 0);
    }
}

double TCampoMaschera::asFloatDalTesto() const
{
    const TTrattiTipoInput* t = Tratti();
    if (!t || stato_.tipoInput == 0)
        return 0.0;
    if (letturaNumerica(t->classe)) {
        if (stato_.haNumero)
            return stato_.numero;
        // An empty number reads 0 (most fields of a form are empty).
        if (testo_.isEmpty() && t->controllo == coNumeroEdit)
            return 0.0;
        return TestoANumero(testoNumero());
    }
    switch (t->classe) {
    case cvData: {
        const QString d = NormalizzaData(TestoControllo());
        const QDate data = qrv::parseDateIt(d);
        return data.isValid() ? double(SerialeDaData(data)) : 0.0;
    }
    case cvCheckBox:
        return stato_.spuntato ? 1.0 : 0.0;
    default:
        return TestoANumero(TestoControllo());
    }
}

// ---- writing -----------------------------------------------------------------

void TCampoMaschera::scriviNumero(double x, bool breveDecimale)
{
    const TClasseValore classe = stato_.tratti->classe;
    const bool breve = dati_.ShortView == 1;
    if (classe == cvImportoCent || classe == cvImportoUnita) {
        // A zero (most amounts) rounds to 0, another whole number to itself.
        if (x == 0.0)
            x = 0.0;
        else if (!std::isfinite(x) || x != std::trunc(x))
            x = ArrotondaImporto(classe == cvImportoUnita ? 0 : 1, x);
    }
    if (!scritturaNumerica(classe)) {
        scriviTesto(NumeroATesto(x));
        return;
    }
    // The value the field already holds (a load or a computation writes most
    // amounts as they were): a kept number's text, colour and number are what
    // this write would make again, under the same class and view, whenever
    // the write keeps its number too.
    if (stato_.haNumero && stato_.numero == x && stato_.rosso == (x < 0) && stato_.tratti->controllo == coNumeroEdit &&
        scritturaTieneNumero(classe, breve, x, breveDecimale)) {
        stato_.predefinito = false;
        return;
    }
    colora(x < 0);
    // The number kept beside the text must be what the text reads as; a
    // control that could cut the text takes the general write.
    if (stato_.tratti->controllo != coNumeroEdit) {
        scriviTesto(testoGenerale(classe, breve, x));
        return;
    }
    // A zero (the value of most fields of a new or cleared form, positive or
    // negative) is written with the text its class gives zero, worked out
    // once, and reads 0.
    if (x == 0.0) {
        scriviTestoNumero(testoZero(classe, breve), 0.0);
        return;
    }
    if (const std::optional<QString> s = testoIntero(classe, breve, x)) {
        scriviTestoNumero(*s, x);
        return;
    }
    scriviTesto(testoGenerale(classe, breve, x));
    // The text is the value's shortest decimal, decorated: it reads back as
    // the value itself, unless the class cuts its decimals.
    if (breveDecimale && !troncaDecimali(classe, breve))
        stato_.numero = x, stato_.haNumero = true;
}

void TCampoMaschera::scriviTestoNumero(const QString& testo, double letto)
{
    stato_.predefinito = false;
    // The same text again (zero over zero, most of a load) is left in place.
    qrv::assignIfOtherStorage(testo_, testo);
    qrv::assignIfOtherStorage(valore_, testo);
    stato_.numero = letto;
    stato_.haNumero = true;
}

void TCampoMaschera::scriviIntero(int n, bool negativo)
{
    colora(negativo);
    scriviTesto(VuotoSeZero(QString::number(n)));
}

void TCampoMaschera::scriviMese(long long n)
{
    scriviTesto(n == 0 ? QString() : PadSinistra(QString::number(n), LunghezzaMassima(), QLatin1Char('0')));
}

void TCampoMaschera::scriviLookup(const QString& testo)
{
    scriviTesto(testo);
    if (OnCodiceLookup)
        OnCodiceLookup(TestoControllo());
}

void TCampoMaschera::SetAsString(const QString& v)
{
    const TTrattiTipoInput* t = Tratti();
    if (!t || stato_.tipoInput == 0)
        return;
    if (scritturaNumerica(t->classe)) {
        scriviNumero(TestoANumero(FiltraCaratteri(v, kNumero)));
        return;
    }
    switch (t->classe) {
    case cvData: {
        const QString d = NormalizzaData(v);
        scriviTesto(IsDataValida(d) ? d : QString());
        return;
    }
    case cvIntero: {
        const int n = TestoAIntero(FiltraCaratteri(v, kIntero), 0);
        scriviIntero(n, n < 0);
        return;
    }
    case cvMese:
        scriviMese(TestoAIntero(FiltraCaratteri(v, kCifre), 0));
        return;
    case cvLookup:
        scriviLookup(v);
        return;
    case cvLookupPIva:
        // A VAT number keeps its digits only (a country prefix goes).
        scriviLookup(FiltraCaratteri(v, kCifre));
        return;
    default:
        scriviTesto(v);
    }
}

void TCampoMaschera::SetAsInteger(int n)
{
    const TTrattiTipoInput* t = Tratti();
    if (!t || stato_.tipoInput == 0)
        return;
    if (scritturaNumerica(t->classe)) {
        scriviNumero(double(n));
        return;
    }
    switch (t->classe) {
    case cvData:
        scriviTesto(QString());
        return;
    case cvIntero:
        scriviIntero(n, n < 0);
        return;
    case cvCheckBox:
        stato_.predefinito = false;
        stato_.spuntato = n != 0;
        return;
    case cvMese:
        scriviMese(n);
        return;
    case cvLookup:
    case cvLookupPIva:
        scriviLookup(QString::number(n));
        return;
    default:
        scriviTesto(QString::number(n));
    }
}

void TCampoMaschera::SetAsFloat(double x)
{
    const TTrattiTipoInput* t = Tratti();
    if (!t || stato_.tipoInput == 0)
        return;
    if (x != 0.0 && x != std::trunc(x))  // a whole number (or infinity) has no decimals to round
        x = ArrotondaSeiDecimaliPari(x);
    if (scritturaNumerica(t->classe)) {
        // Rounded to six decimals, a value from a millionth to a billion is
        // the double nearest a decimal of at most fifteen significant digits
        // (a smaller one is left as it was: its decimal text is too long for
        // the rounding to read).
        scriviNumero(x, std::fabs(x) >= 1e-6 && std::fabs(x) < 1e9);
        return;
    }
    switch (t->classe) {
    case cvData: {
        if (x == 0.0) {
            scriviTesto(QString());
            return;
        }
        scriviTesto(qrv::formatDateIt(DataDaSeriale(x)));
        return;
    }
    case cvIntero:
        scriviIntero(troncaIntero(x), x < 0);
        return;
    case cvCheckBox:
        stato_.predefinito = false;
        stato_.spuntato = x != 0.0;
        return;
    case cvMese:
        scriviMese(troncaIntero(x));
        return;
    case cvLookup:
    case cvLookupPIva:
        scriviLookup(NumeroATesto(x));
        return;
    default:
        scriviTesto(NumeroATesto(x));
    }
}

// ---- ranges ------------------------------------------------------------------

void TCampoMaschera::SetStringRange(const QString& min, const QString& max)
{
    if (IsTipoNumero(stato_.tipoInput)) {
        stato_.minFloat = TestoANumero(min, stato_.minFloat);
        stato_.maxFloat = TestoANumero(max, stato_.maxFloat);
    } else if (IsTipoData(stato_.tipoInput)) {
        if (IsDataValida(min) && IsDataValida(max)) {
            stato_.minFloat = SerialeDaData(qrv::parseDateIt(min));
            stato_.maxFloat = SerialeDaData(qrv::parseDateIt(max));
        }
    } else if (IsTipoIntero(stato_.tipoInput)) {
        stato_.minInt = TestoAIntero(min, stato_.minInt);
        stato_.maxInt = TestoAIntero(max, stato_.maxInt);
    }
}

bool TCampoMaschera::GetStringRange(QString& min, QString& max) const
{
    if (IsTipoNumero(stato_.tipoInput)) {
        min = NumeroATesto(stato_.minFloat);
        max = NumeroATesto(stato_.maxFloat);
        return true;
    }
    if (IsTipoIntero(stato_.tipoInput)) {
        min = QString::number(stato_.minInt);
        max = QString::number(stato_.maxInt);
        return true;
    }
    return false;
}

// ---- defaults ----------------------------------------------------------------

void TCampoMaschera::AssignDefaultValues(const QDate& oggi)
{
    stato_.minInt = MinIntDefault;
    stato_.maxInt = MaxIntDefault;
    stato_.minFloat = MinFloatDefault;
    stato_.maxFloat = MaxFloatDefault;
    if (!haControllo())
        return;
    SetAsString(QString());
    stato_.rosso = false;
    SetReadOnly(dati_.SolaLettura);
    stato_.disabilitaDopoIlPrimo = dati_.DisabilitaDopoIlPrimo;
    SetEnabled(!dati_.Disabilitato);
    SetCaption(dati_.Caption);
    SetHint(dati_.Hint);
    SetImageIndex(dati_.ImageIndex);
    SetImageSize(dati_.ImageSize);

    const QString inizioDate = QStringLiteral("01/01/1900"), fineDate = QStringLiteral("31/12/2099");
    switch (Tratti()->predefinito) {
    case dpMinimoZero:
        stato_.minFloat = 0.0;
        break;
    case dpPercentuale:
        SetFloatRange(0.0, 100.0);
        break;
    case dpDate:
        SetStringRange(inizioDate, fineDate);
        break;
    case dpDateOggi:
        SetStringRange(inizioDate, fineDate);
        SetAsString(qrv::formatDateIt(oggi.isValid() ? oggi : QDate::currentDate()));
        break;
    case dpInteroMinimoZero:
        stato_.minInt = 0;
        break;
    case dpListaMF:
        ClearItemsComboBox();
        AddItemComboBox(QStringLiteral("M"), QStringLiteral("Maschile"));
        AddItemComboBox(QStringLiteral("F"), QStringLiteral("Femminile"));
        break;
    case dpListaSN:
        ClearItemsComboBox();
        AddItemComboBox(QStringLiteral("S"), QStringLiteral("Si"));
        AddItemComboBox(QStringLiteral("N"), QStringLiteral("No"));
        break;
    case dpMesi:
        SetIntRange(1, 12);
        ClearItemsComboBox();
        for (int m = 1; m <= 12; ++m)
            AddItemComboBox(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), QString());
        break;
    case dpListaVuota:
        ClearItemsComboBox();
        break;
    case dpNessuno:
        break;
    }
    stato_.predefinito = true;
}

// ---- value list --------------------------------------------------------------

void TCampoMaschera::AddItemComboBox(const QString& valore, const QString& descrizione)
{
    if (!haLista())
        return;
    comboValore_ << valore;
    comboDescrizione_ << descrizione;
    cambiaForma();
}

void TCampoMaschera::ClearItemsComboBox()
{
    if (!haLista())
        return;
    comboValore_.clear();
    comboDescrizione_.clear();
    cambiaForma();
}

int TCampoMaschera::GetCountComboBox() const
{
    return haLista() ? int(comboValore_.size()) : 0;
}

int TCampoMaschera::IndexValoreComboBox(const QString& valore) const
{
    if (!haLista())
        return 0;
    for (int i = 0; i < comboValore_.size(); ++i)
        if (comboValore_.at(i).compare(valore, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

bool TCampoMaschera::EsisteValoreInComboBox(const QString& valore) const
{
    return IndexValoreComboBox(valore) > 0;
}

QString TCampoMaschera::GetValoreComboBox(int indice, const QString& def) const
{
    return voce(comboValore_, haLista(), indice, def);
}

void TCampoMaschera::SetValoreComboBox(int indice, const QString& valore)
{
    impostaVoce(comboValore_, haLista(), indice, valore);
    cambiaForma();
}

QString TCampoMaschera::GetDescrizioneComboBox(int indice, const QString& def) const
{
    return voce(comboDescrizione_, haLista(), indice, def);
}

void TCampoMaschera::SetDescrizioneComboBox(int indice, const QString& descrizione)
{
    impostaVoce(comboDescrizione_, haLista(), indice, descrizione);
    cambiaForma();
}

void TCampoMaschera::SetColumnComboBox(const QString& colonna1, const QString& colonna2)
{
    if (haLista())
        comboColonna_ = {colonna1, colonna2};
    cambiaForma();
}

// ---- control table -----------------------------------------------------------

void TCampoMaschera::SetValoriTabellaDiControllo(const QStringList& valori)
{
    stato_.haTabella = true;
    valoriTabella_ = valori;
    cambiaForma();
}

void TCampoMaschera::ClearTabellaDiControllo()
{
    stato_.haTabella = false;
    valoriTabella_.clear();
    cambiaForma();
}

bool TCampoMaschera::EsisteInTabellaDiControllo(const QString& valore) const
{
    for (const QString& v : valoriTabella_)
        if (v.compare(valore, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- flags -------------------------------------------------------------------

bool TCampoMaschera::Obbligatorio() const
{
    return haControllo() && stato_.obbligatorio;
}

void TCampoMaschera::SetObbligatorio(bool v)
{
    if (haControllo())
        stato_.obbligatorio = v;
}

QString TCampoMaschera::Caption() const
{
    return bottone() ? caption_ : QString();
}

void TCampoMaschera::SetCaption(const QString& v)
{
    if (bottone())
        caption_ = v;
    cambiaForma();
}

int TCampoMaschera::ImageIndex() const
{
    return bottone() ? stato_.imageIndex : -1;
}

void TCampoMaschera::SetImageIndex(int v)
{
    if (bottone())
        stato_.imageIndex = v;
}

int TCampoMaschera::ImageSize() const
{
    return bottone() ? stato_.imageSize : 0;
}

void TCampoMaschera::SetImageSize(int v)
{
    // 16, 24 and 32 choose an image list; any other size keeps the list.
    if (bottone() && (v == 16 || v == 24 || v == 32))
        stato_.imageSize = v;
}
