/*
 * Draws a SalaryPdfModel onto an A4 QPdfWriter held in memory and returns the finished PDF bytes.
 * Flow wraps the writer's painter, keeps a running y in points from the content area's top, and
 * converts points to device units. Each draw function measures its block, asks Flow for room with
 * keep, draws, then advances y with skip. renderSalaryPdf calls the blocks in page order with
 * fixed gaps between them, and keep starts a new page when the next block would cross the bottom.
 */
#include "dialogs/salary_pdf/salary_pdf_renderer.h"

#include "dialogs/salary_pdf/salary_pdf_fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <numeric>
#include <stdexcept>

namespace {

// Sizes in points; the page's content area starts where the margins end.
constexpr double contentWidth = 595.28 - 60;
// A4 is 595.28 × 841.89 points; the margins set in renderSalaryPdf take 30 + 30 off the width and
// 20 + 20 off the height.
constexpr double contentHeight = 841.89 - 40;
constexpr double defaultSize = 12;
// At 1200 device units per inch, one point is 1200 / 72 ≈ 16.67 units, the factor Flow multiplies
// every coordinate by.
constexpr int resolution = 1200; // device units per inch

const QColor lineGrey(0xBD, 0xBD, 0xBD);
const QColor headerFill(0xEE, 0xEE, 0xEE);
const QColor reportGrey(0x61, 0x61, 0x61);
const QColor netBlue(0x15, 0x65, 0xC0);
const QColor rulesBlue(0x0D, 0x47, 0xA1);

// Draws in points onto the writer and moves down the page, starting a new page when a block does not
// fit on this one.
class Flow {
public:
    // The painter is begun on the writer here and must be finished with end() once drawing is
    // done; a failed begin throws before anything is drawn.
    explicit Flow(QPdfWriter& writer)
        : m_writer(writer)
        , m_unit(writer.resolution() / 72.0) {
        if (!m_painter.begin(&writer)) throw std::runtime_error("the PDF writer could not start");
        m_painter.setRenderHint(QPainter::Antialiasing);
    }

    QPainter& painter() { return m_painter; }
    double y() const { return m_y; }
    void skip(double points) { m_y += points; }

    // Room for a block of this height, or a new page (a block never starts below the page's end).
    void keep(double height) {
        // The y > 0 test stops a block taller than a whole page from forcing empty pages: at a
        // page's top it is drawn anyway. Example: at y 780 a 30 pt block reaches 810 > 801.89, so
        // a new page starts at y 0.
        if (m_y > 0 && m_y + height > contentHeight) {
            if (!m_writer.newPage()) throw std::runtime_error("the PDF writer could not add a page");
            m_y = 0;
        }
    }

    QRectF rect(double x, double y, double w, double h) const {
        return QRectF(x * m_unit, y * m_unit, w * m_unit, h * m_unit);
    }

    double width(const QFont& font, const QString& text) const {
        return QFontMetricsF(font, &m_writer).horizontalAdvance(text) / m_unit;
    }
    double lineHeight(const QFont& font) const { return QFontMetricsF(font, &m_writer).height() / m_unit; }
    // The height of `text` wrapped into `width`.
    double height(const QFont& font, const QString& text, double width) const {
        // Measured in a box of near-unlimited height, so only the width wraps; an empty text still
        // counts as one line.
        const QRectF box = QFontMetricsF(font, &m_writer)
                               .boundingRect(QRectF(0, 0, width * m_unit, 1e9), Qt::TextWordWrap, text);
        return qMax(box.height() / m_unit, lineHeight(font));
    }

    void text(double x, double y, double w, double h, const QFont& font, const QColor& color, int flags,
              const QString& text) {
        m_painter.setFont(font);
        m_painter.setPen(color);
        m_painter.drawText(rect(x, y, w, h), flags, text);
    }

    void fill(double x, double y, double w, double h, const QColor& color) {
        m_painter.fillRect(rect(x, y, w, h), color);
    }

    void line(double x1, double y1, double x2, double y2, const QColor& color, double widthPoints) {
        m_painter.setPen(QPen(color, widthPoints * m_unit));
        m_painter.drawLine(QPointF(x1 * m_unit, y1 * m_unit), QPointF(x2 * m_unit, y2 * m_unit));
    }

    void frame(double x, double y, double w, double h, const QColor& color, double widthPoints,
               double radius) {
        m_painter.setPen(QPen(color, widthPoints * m_unit));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRoundedRect(rect(x, y, w, h), radius * m_unit, radius * m_unit);
    }

    void end() {
        if (!m_painter.end()) throw std::runtime_error("the PDF could not be completed");
    }

private:
    QPdfWriter& m_writer;
    QPainter m_painter;
    double m_unit;
    double m_y = 0;
};

// The header: the logo (if any) at the left in a 120 × 80 box, the texts beside it right-aligned;
// without a logo the texts are left-aligned at full width.
void drawHeader(Flow& flow, const SalaryPdfModel& m) {
    struct Text {
        QString text;
        QFont font;
        QColor color;
        double spaceBefore;
    };
    const QList<Text> texts = {
        {m.companyName, salaryPdfFont(18, true), Qt::black, 0},
        {m.email, salaryPdfFont(10), Qt::black, 4},
        {m.contact, salaryPdfFont(10), Qt::black, 0},
        {QStringLiteral("MONTHLY SALARY REPORT"), salaryPdfFont(12, true), reportGrey, 10},
        {m.period, salaryPdfFont(10), Qt::black, 0},
        {m.employeeLine, salaryPdfFont(11, true), Qt::black, 4},
    };
    const bool withLogo = m.logo.has_value();
    const double logoWidth = 120;
    const double logoHeight = 80;
    const double columnX = withLogo ? logoWidth + 10 : 0;
    const double columnWidth = contentWidth - columnX;
    const int align = (withLogo ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;

    // The column's full height is measured before drawing, so the flow can advance past whichever
    // is taller, the texts or the 80 pt logo box.
    double columnHeight = 0;
    for (const Text& t : texts)
        columnHeight += t.spaceBefore + flow.height(t.font, t.text, columnWidth);
    const double top = flow.y();
    if (withLogo) {
        // The logo keeps its proportions inside 120 × 80 and is centred in that box. A 200 × 100
        // image becomes 120 × 60 and is drawn 10 pt below the box's top.
        const QSizeF fitted = QSizeF(m.logo->size()).scaled(logoWidth, logoHeight, Qt::KeepAspectRatio);
        const double lx = (logoWidth - fitted.width()) / 2;
        const double ly = top + (logoHeight - fitted.height()) / 2;
        flow.painter().drawImage(flow.rect(lx, ly, fitted.width(), fitted.height()), *m.logo);
    }
    double y = top;
    for (const Text& t : texts) {
        y += t.spaceBefore;
        const double h = flow.height(t.font, t.text, columnWidth);
        flow.text(columnX, y, columnWidth, h, t.font, t.color, align, t.text);
        y += h;
    }
    flow.skip(qMax(columnHeight, withLogo ? logoHeight : 0.0));
}

// One cell: 4 pt of space left and right, 6 pt above and below; a header cell bold 9 and centred, any
// other regular 8 and left-aligned.
void buildTableCell(Flow& flow, double x, double y, double w, double h, const QString& text, bool isHeader) {
    const QFont font = salaryPdfFont(isHeader ? 9 : 8, isHeader);
    const int align = (isHeader ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    const QFontMetricsF metrics(font, flow.painter().device());
    const double unit = flow.painter().device()->logicalDpiX() / 72.0;
    // The text is cut with an ellipsis to the cell's inner width (w − 8 points), so a long report
    // never spills into the next cell.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, (w - 8) * unit);
    flow.text(x + 4, y + 6, w - 8, h - 12, font, Qt::black, align, shown);
    flow.frame(x, y, w, h, lineGrey, 0.5, 0);
}

QList<double> columnWidths(Flow& flow, const SalaryPdfModel& m) {
    QList<double> widths;
    const QFont headerFont = salaryPdfFont(9, true);
    const QFont cellFont = salaryPdfFont(8);
    // Each column's natural width is its widest text, the bold 9 header or any regular 8 cell,
    // plus 8 pt for the cell's side padding.
    for (qsizetype c = 0; c < salaryPdfHeader.size(); ++c) {
        double natural = flow.width(headerFont, salaryPdfHeader[c]);
        for (const SalaryPdfModel::TableLine& line : m.lines)
            natural = qMax(natural, flow.width(cellFont, line.cells.value(c)));
        widths << natural + 8;
    }
    // The table spans the content width: spare room (or the shortfall) is shared in proportion.
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // Example: natural widths summing to 400 pt are each scaled by 535.28 / 400 ≈ 1.34, and widths
    // summing to 700 pt shrink by 0.76, with the cells eliding their text. The sum is never 0, as
    // each column adds 8.
    for (double& w : widths)
        w *= contentWidth / total;
    return widths;
}

void drawTable(Flow& flow, const SalaryPdfModel& m) {
    const QList<double> widths = columnWidths(flow, m);
    // A row is one text line tall plus 6 pt above and 6 pt below, matching the cell's inner inset.
    const double headerHeight = flow.lineHeight(salaryPdfFont(9, true)) + 12;
    const double lineHeight = flow.lineHeight(salaryPdfFont(8)) + 12;
    const auto drawLine = [&](const QStringList& cells, const QColor& fill, bool isHeader, double h) {
        const double y = flow.y();
        // The row's fill goes under all its cells first; then each cell draws its text and a 0.5
        // pt frame.
        flow.fill(0, y, contentWidth, h, fill);
        double x = 0;
        for (qsizetype c = 0; c < widths.size(); ++c) {
            buildTableCell(flow, x, y, widths[c], h, cells.value(c), isHeader);
            x += widths[c];
        }
        flow.skip(h);
    };
    flow.keep(headerHeight + (m.lines.isEmpty() ? 0 : lineHeight)); // the header never stands alone
    drawLine(salaryPdfHeader, headerFill, true, headerHeight);
    for (const SalaryPdfModel::TableLine& line : m.lines) {
        // Pages break only between lines, and the header is not repeated on later pages.
        flow.keep(lineHeight);
        drawLine(line.cells, line.fill, false, lineHeight);
    }
}

void drawLegend(Flow& flow) {
    const QFont font = salaryPdfFont(10);
    // At least 12 pt so the 12 pt swatches fit. Each swatch is centred vertically and followed by
    // 4 pt of space, its label, then 20 pt before the next pair.
    const double h = qMax(12.0, flow.lineHeight(font));
    flow.keep(h);
    double x = 0;
    const double y = flow.y();
    for (const auto& [color, label] :
         {std::pair{salaryPdfSundayFill, QStringLiteral("Sunday")},
          std::pair{salaryPdfWfhAllowedFill, QStringLiteral("WFH Allowed Day")}}) {
        flow.fill(x, y + (h - 12) / 2, 12, 12, color);
        x += 12 + 4;
        const double w = flow.width(font, label) + 1;
        flow.text(x, y, w, h, font, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, label);
        x += w + 20;
    }
    flow.skip(h);
}

// One line of the summary box: the label at size 10 at the left, the value bold 10 at the right,
// 4 pt of space under it. Returns the height used.
double buildSummaryRow(Flow& flow, double x, double y, double w, const QString& label, const QString& value,
                       bool draw = true) {
    const QFont labelFont = salaryPdfFont(10);
    const QFont valueFont = salaryPdfFont(10, true);
    const double h = qMax(flow.lineHeight(labelFont), flow.lineHeight(valueFont));
    if (draw) {
        flow.text(x, y, w, h, labelFont, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, label);
        flow.text(x, y, w, h, valueFont, Qt::black, Qt::AlignRight | Qt::AlignVCenter, value);
    }
    // The 4 pt below each row is part of the returned height, so callers chain rows by adding the
    // result. With draw false nothing is painted and only the height is computed.
    return h + 4;
}

void drawSummary(Flow& flow, const SalaryPdfModel& m) {
    constexpr double boxWidth = 270;
    constexpr double padding = 10;
    // The 270 pt box sits against the right edge of the content, with its contents inset 10 pt on
    // each side, leaving 250 pt for labels and values.
    const double x = contentWidth - boxWidth + padding;
    const double w = boxWidth - 2 * padding;
    const QFont titleFont = salaryPdfFont(12, true);
    const QFont netLabelFont = salaryPdfFont(defaultSize, true);
    const QFont netValueFont = salaryPdfFont(13, true);
    constexpr double dividerSpace = 6;

    // Measured first, drawn second: the box moves to the next page whole.
    const auto layout = [&](double top, bool draw) {
        double y = top + padding;
        const double titleHeight = flow.lineHeight(titleFont);
        if (draw)
            flow.text(x, y, w, titleHeight, titleFont, Qt::black, Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Summary"));
        y += titleHeight + dividerSpace;
        if (draw) flow.line(x, y, x + w, y, lineGrey, 1);
        y += dividerSpace;
        y += buildSummaryRow(flow, x, y, w, QStringLiteral("Total WFH Hours"), m.totalWfhHours, draw);
        y += buildSummaryRow(flow, x, y, w, QStringLiteral("Total WFO Hours"), m.totalWfoHours, draw);
        y += buildSummaryRow(flow, x, y, w, QStringLiteral("Worked Hours"), m.workedHours, draw);
        if (m.paidHolidays) {
            y += 4;
            y += buildSummaryRow(flow, x, y, w, QStringLiteral("Paid Holidays"), m.paidHolidays->days, draw);
            y += buildSummaryRow(flow, x, y, w, QStringLiteral("Paid Holiday Hours"), m.paidHolidays->hours,
                                 draw);
            y += buildSummaryRow(flow, x, y, w, QStringLiteral("Paid Holiday Salary"), m.paidHolidays->salary,
                                 draw);
        }
        // The last row already added 4 pt under itself; 2 more make the 6 pt gap above the second
        // divider, the same as below the first.
        y += dividerSpace - 4;
        if (draw) flow.line(x, y, x + w, y, lineGrey, 1);
        y += dividerSpace;
        const double netHeight = qMax(flow.lineHeight(netLabelFont), flow.lineHeight(netValueFont));
        if (draw) {
            flow.text(x, y, w, netHeight, netLabelFont, Qt::black, Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Net Salary:"));
            flow.text(x, y, w, netHeight, netValueFont, netBlue, Qt::AlignRight | Qt::AlignVCenter,
                      m.netSalary);
        }
        y += netHeight + padding;
        return y - top;
    };
    // The same layout runs twice: at top 0 without drawing to get the height, then at the real y
    // with drawing. This way keep sees the whole box and the frame matches what was drawn. The
    // frame goes on last, around contents already placed.
    const double height = layout(0, false);
    flow.keep(height);
    layout(flow.y(), true);
    flow.frame(contentWidth - boxWidth, flow.y(), boxWidth, height, lineGrey, 1, 4);
    flow.skip(height);
}

void drawRules(Flow& flow, const SalaryPdfModel& m) {
    const QFont headingFont = salaryPdfFont(12, true);
    const QFont bulletFont = salaryPdfFont(9);
    constexpr double indent = 10;
    const double headingHeight = flow.lineHeight(headingFont);
    const double firstBullet =
        m.rules.isEmpty() ? 0 : flow.height(bulletFont, m.rules.first(), contentWidth - indent);
    // Asks for room for the heading, its 6 pt gap and the first rule together, so the heading
    // never ends a page alone.
    flow.keep(headingHeight + 6 + firstBullet); // the heading stays with its first rule
    flow.text(0, flow.y(), contentWidth, headingHeight, headingFont, rulesBlue,
              Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Company Rules"));
    flow.skip(headingHeight + 6);
    for (const QString& rule : m.rules) {
        const double h = flow.height(bulletFont, rule, contentWidth - indent);
        flow.keep(h);
        const double lineHeight = flow.lineHeight(bulletFont);
        flow.painter().setPen(Qt::NoPen);
        flow.painter().setBrush(Qt::black);
        // A 3 pt dot at x 2, centred on the rule's first line however many lines the rule wraps
        // to; each rule is then followed by 2 pt of space.
        const QRectF dot = flow.rect(2, flow.y() + lineHeight / 2 - 1.5, 3, 3);
        flow.painter().drawEllipse(dot);
        flow.text(indent, flow.y(), contentWidth - indent, h, bulletFont, Qt::black,
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, rule);
        flow.skip(h + 2);
    }
}

} // namespace

QByteArray renderSalaryPdf(const SalaryPdfModel& model) {
    // Loading the faces first makes a missing font throw before the buffer and writer are set up.
    salaryPdfFontFamily(); // the faces first: without them there is no report
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) throw std::runtime_error("no memory for the PDF");
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(30, 20, 30, 20), QPageLayout::Point));
        writer.setTitle(QStringLiteral("Monthly Salary Report ") + model.period);
        writer.setCreator(QStringLiteral("Pelmora"));

        Flow flow(writer);
        // Block order, with gaps in points: header, 20, table, 12, legend, 16, summary box, 16,
        // rules.
        drawHeader(flow, model);
        flow.skip(20);
        drawTable(flow, model);
        flow.skip(12);
        drawLegend(flow);
        flow.skip(16);
        drawSummary(flow, model);
        flow.skip(16);
        drawRules(flow, model);
        flow.end();
    }
    if (bytes.isEmpty()) throw std::runtime_error("the PDF writer produced nothing");
    return bytes;
}
