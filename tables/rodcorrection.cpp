#include "tables/rodcorrection.h"

#include "platform/dialogs.h"
#include "platform/installroot.h"
#include "platform/runtimerules.h"
#include "platform/workbook.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace tables {
namespace {

namespace fs = std::filesystem;

constexpr int kArrayEnd = 30; // the last row and column of an array, always 0

QString tableName(RodTableKind kind)
{
    return kind == RodTableKind::Spt ? QStringLiteral("标贯校正系数表") : QStringLiteral("重（Ⅱ）校正系数表");
}

std::size_t tableIndex(RodTableKind kind)
{
    return kind == RodTableKind::Spt ? 0 : 1;
}

std::optional<fs::file_time_type> lastWriteTime(const QString& path)
{
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(fs::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return std::nullopt;
    return time;
}

bool isRegularFile(const QString& path)
{
    std::error_code error;
    return fs::is_regular_file(fs::path(QFile::encodeName(path).toStdString()), error);
}

std::optional<fs::file_time_type> modificationTime(const QString& path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    return lastWriteTime(path);
}

} // namespace

QString RodCorrectionTables::workbookPath(RodTableKind kind)
{
    return installroot::path(kind == RodTableKind::Spt ? u"c:\\MIRT\\Quorvane\\计算参数表\\bgjzxs.xls"
                                                       : u"c:\\MIRT\\Quorvane\\计算参数表\\zejzxs.xls");
}

QString RodCorrectionTables::textCopyPath(RodTableKind kind)
{
    return installroot::path(kind == RodTableKind::Spt ? u"c:\\MIRT\\Quorvane\\计算参数表\\bgjzxs.txt"
                                                       : u"c:\\MIRT\\Quorvane\\计算参数表\\zejzxs.txt");
}

RodCorrectionTables::TableState& RodCorrectionTables::state(RodTableKind kind)
{
    m_corrections.clear();
    return m_tables[tableIndex(kind)];
}

const RodCorrectionTables::TableState& RodCorrectionTables::state(RodTableKind kind) const
{
    return m_tables[tableIndex(kind)];
}

const RodCorrectionTable& RodCorrectionTables::table(RodTableKind kind) const
{
    return state(kind).table;
}

void RodCorrectionTables::setTable(RodTableKind kind, const RodCorrectionTable& table)
{
    RodCorrectionTable& target = state(kind).table;
    target = table;
    for (int i = 0; i <= kArrayEnd; ++i) {
        target[kArrayEnd][i] = 0;
        target[i][kArrayEnd] = 0;
    }
}

void RodCorrectionTables::loadTextCopies(QStringList* problems)
{
    for (RodTableKind kind : {RodTableKind::Spt, RodTableKind::HeavyDpt}) {
        TableState& s = state(kind);
        const QString path = textCopyPath(kind);
        QString reason;
        const std::optional<QStringList> lines = textfile::readLines(path, &reason);
        s.textCopyUsable = lines && parseCorrectionTextCopy(kind, *lines, s.table, &reason);
        if (!lines)
            s.table = {};
        if (!s.textCopyUsable && lines && problems)
            problems->append(QStringLiteral("%1：%2").arg(QDir::toNativeSeparators(path), reason));
    }
}

bool RodCorrectionTables::convert(RodTableKind kind, QString* failure)
{
    TableState& s = state(kind);
    const QString workbook = workbookPath(kind);
    // Taken before reading: a save that lands while the workbook is read makes it newer again.
    s.workbookVersionHandled = modificationTime(workbook);

    QString reason;
    RodCorrectionTable read{};
    const std::optional<workbook::Sheet> sheet = workbook::readSheet(workbook, {}, &reason);
    bool ok = sheet.has_value();
    if (ok && !readCorrectionWorkbook(*sheet, kind, read, &reason)) {
        reason = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(workbook), reason);
        ok = false;
    }
    if (ok)
        ok = textfile::writeLines(textCopyPath(kind), correctionTextCopy(kind, read), &reason);
    if (!ok) {
        const QString message =
            QStringLiteral("%1转换失败：%2\n仍使用原有的校正系数。").arg(tableName(kind), reason);
        if (failure)
            *failure = message;
        dialogs::message(message, dialogs::Buttons::Ok, {}, dialogs::Icon::Warning);
        return false;
    }
    s.table = read;
    s.textCopyUsable = true;
    return true;
}

bool RodCorrectionTables::convertsptcorrectionworkbook(QString* failure)
{
    return convert(RodTableKind::Spt, failure);
}

bool RodCorrectionTables::convertheavydptcorrectionworkbook(QString* failure)
{
    return convert(RodTableKind::HeavyDpt, failure);
}

std::optional<fs::file_time_type> RodCorrectionTables::workbookTime(RodTableKind kind)
{
    QString& file = m_workbookFiles[tableIndex(kind)];
    const QString root = installroot::root();
    if (root == m_workbookRoot && !file.isEmpty())
        if (const std::optional<fs::file_time_type> time = lastWriteTime(file))
            return time;
    if (root != m_workbookRoot) {
        m_workbookFiles = {};
        m_workbookRoot = root;
    }
    file = workbookPath(kind);
    return lastWriteTime(file);
}

bool RodCorrectionTables::refreshIfWorkbookNewer(QString* failure)
{
    bool changed = false;
    QStringList failures;
    for (RodTableKind kind : {RodTableKind::Spt, RodTableKind::HeavyDpt}) {
        const TableState& s = std::as_const(*this).state(kind); // looking only: the corrections stay known
        // One look at the file settles the usual case, a version handled before (which was a regular file then).
        const std::optional<fs::file_time_type> workbook = workbookTime(kind);
        if (!workbook || workbook == s.workbookVersionHandled || !isRegularFile(m_workbookFiles[tableIndex(kind)]))
            continue;
        const std::optional<fs::file_time_type> textCopy = modificationTime(textCopyPath(kind));
        if (s.textCopyUsable && textCopy && *workbook <= *textCopy)
            continue;
        QString message;
        if (convert(kind, &message))
            changed = true;
        else
            failures.append(message);
    }
    if (failure)
        *failure = failures.join(QLatin1Char('\n'));
    return changed;
}

RodCorrectionTables::CorrectionKey RodCorrectionTables::correctionKey(char16_t which, float rodLength,
                                                                      bool belowWater, const QString& blows)
{
    return {which, std::bit_cast<quint32>(rodLength), belowWater, blows};
}

std::optional<QString> RodCorrectionTables::knownCorrection(const CorrectionKey& key) const
{
    const auto it = m_corrections.constFind(key);
    if (it == m_corrections.cend())
        return std::nullopt;
    return *it;
}

void RodCorrectionTables::keepCorrection(const CorrectionKey& key, const QString& corrected) const
{
    // A few thousand keep every test of the boreholes being worked on.
    if (m_corrections.size() >= 4096)
        m_corrections.clear();
    m_corrections.insert(key, corrected);
}

QString RodCorrectionTables::correctsptblows(float rodLength, const QString& blowCount) const
{
    const CorrectionKey key = correctionKey(u'S', rodLength, false, blowCount);
    if (const std::optional<QString> known = knownCorrection(key))
        return *known;
    const QString corrected = computesptcorrection(rodLength, blowCount);
    keepCorrection(key, corrected);
    return corrected;
}

QString RodCorrectionTables::computesptcorrection(float rodLength, const QString& blowCount) const
{
    const RodCorrectionTable& s = sptcorrection();
    const float firstLength = s[2][2];
    if (!(firstLength > 0) || !std::isfinite(rodLength) || rodLength < firstLength
        || !runtime::isNumeric(blowCount))
        return blowCount;

    int c = 2;
    while (c < kArrayEnd && !(s[2][c] >= rodLength || s[2][c] <= 0))
        ++c;
    const float length = s[2][c];
    const float previousLength = s[2][c - 1];
    const float previousCoefficient = s[3][c - 1];
    // Beyond the last rod length the last coefficient holds.
    const float coefficient = length <= 0 ? previousCoefficient : s[3][c];
    const float span = length - previousLength;
    const float alpha =
        span == 0 ? coefficient
                  : coefficient + (length - rodLength) * (previousCoefficient - coefficient) / span;
    const float corrected = float(runtime::val(blowCount)) * alpha;
    return runtime::format(corrected, u"####0.0");
}

float RodCorrectionTables::interpolatedptcoefficient(float rodLength, float blowCount) const
{
    const RodCorrectionTable& h = heavydptcorrection();
    if (!(h[2][2] > 0) || !(h[3][1] > 0) || !std::isfinite(rodLength) || !std::isfinite(blowCount))
        return 1;
    if (rodLength < h[2][2])
        return 1;

    int c = 2;
    while (c < kArrayEnd && !(rodLength <= h[2][c] || h[2][c] <= 0))
        ++c;
    const int right = h[2][c] > 0 ? c : c - 1; // beyond the last length, the last length's column
    const int left = c - 1;

    int r = 3;
    while (r < kArrayEnd && !(blowCount <= h[r][1] || h[r][1] <= 0))
        ++r;
    const int lower = h[r][1] > 0 ? r : r - 1; // beyond the last blow count, the last row
    const int upper = r == 3 ? 3 : r - 1;      // before the first blow count, the first row

    const float lengthSpan = h[2][c] - h[2][c - 1];
    auto alongLengths = [&](int row) {
        if (lengthSpan == 0)
            return h[row][right];
        return h[row][right] + (h[2][c] - rodLength) * (h[row][left] - h[row][right]) / lengthSpan;
    };
    const float t1 = alongLengths(upper);
    const float t2 = alongLengths(lower);
    if (r == 3 || h[r][1] < 0)
        return t1;
    const float countSpan = h[r][1] - h[r - 1][1];
    if (countSpan == 0)
        return t2;
    return t2 + (h[r][1] - blowCount) * (t1 - t2) / countSpan;
}

QString RodCorrectionTables::correctheavydptblows(float rodLength, QString& blows, int waterflag,
                                                  int optheavydptwatercorrection) const
{
    if (blows.contains(u'，'))
        blows.replace(u'，', u',');
    const bool belowWater = (optheavydptwatercorrection & waterflag) != 0;
    const CorrectionKey key = correctionKey(u'H', rodLength, belowWater, blows);
    if (const std::optional<QString> known = knownCorrection(key))
        return *known;
    QStringList corrected;
    for (const QString& value : blows.split(QLatin1Char(','))) {
        if (!runtime::isNumeric(value)) {
            corrected.append(value);
            continue;
        }
        const float n = float(runtime::val(value));
        const float alpha = interpolatedptcoefficient(rodLength, n);
        if (belowWater)
            corrected.append(runtime::format(double(alpha) * (double(n) * 1.1) + 1, u"###0.0"));
        else
            corrected.append(runtime::format(alpha * n, u"###0.0"));
    }
    const QString joined = corrected.join(QLatin1Char(','));
    keepCorrection(key, joined);
    return joined;
}

} // namespace tables
