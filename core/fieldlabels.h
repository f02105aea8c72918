#pragma once
// The field labels of the borehole documents and the field selector text each stands for: the 17 labels, in the
// order the caret tracking looks for them. Every module that looks for a field's label or names its field takes
// them from here. Below them, the names of the project overview's 27 values.

#include "core/partnames.h"

#include <QList>
#include <QString>

namespace fieldlabels {

enum Field {
    Number,           // "钻孔编号："                 the borehole's header, "钻孔概况"
    Depth,            // "分层孔深："
    Lithology,        // "岩性描述："
    LayerNumber,      // "分层号："
    Genesis,          // "成因符号："
    StateDensity,     // "状态密度："
    WaterContent,     // "含水量："
    AllowableBearing, // "容许承载力："
    SideFriction,     // "极限摩阻力："
    Undisturbed,      // "原状样样品编号及取样深度："   "原状样"
    Disturbed,        // "扰动样样品编号及取样深度："   "扰动样"
    Rock,             // "岩样样品编号及取样深度："     "岩样"
    Spt,              // "标贯击数、测试深度及杆长："   "标贯测试"
    Heavy,            // "重Ⅱ击数、测试深度及杆长："   "重Ⅱ测试"
    Series,           // "连续动力触探类型："           "连续动力触探"
    Blows,            // "连续动探阵击击数："
    ProjectName,      // "工程名称："                   the overview, "工程概况"
};

struct FieldLabel {
    QString label;    // the red label text, with its "："
    QString category; // the field selector's text for it
};

// The 17 labels in `Field` order.
inline const QList<FieldLabel>& all()
{
    static const QList<FieldLabel> table = {
        {QStringLiteral("钻孔编号："), QStringLiteral("钻孔概况")},
        {QStringLiteral("分层孔深："), QStringLiteral("分层孔深")},
        {QStringLiteral("岩性描述："), QStringLiteral("岩性描述")},
        {QStringLiteral("分层号："), QStringLiteral("分层号")},
        {QStringLiteral("成因符号："), QStringLiteral("成因符号")},
        {QStringLiteral("状态密度："), QStringLiteral("状态密度")},
        {QStringLiteral("含水量："), QStringLiteral("含水量")},
        {QStringLiteral("容许承载力："), QStringLiteral("容许承载力")},
        {QStringLiteral("极限摩阻力："), QStringLiteral("极限摩阻力")},
        {QStringLiteral("原状样样品编号及取样深度："), QStringLiteral("原状样")},
        {QStringLiteral("扰动样样品编号及取样深度："), QStringLiteral("扰动样")},
        {QStringLiteral("岩样样品编号及取样深度："), QStringLiteral("岩样")},
        {QStringLiteral("标贯击数、测试深度及杆长："), QStringLiteral("标贯测试")},
        {QStringLiteral("重Ⅱ击数、测试深度及杆长："), QStringLiteral("重Ⅱ测试")},
        {QStringLiteral("连续动力触探类型："), QStringLiteral("连续动力触探")},
        {QStringLiteral("连续动探阵击击数："), QStringLiteral("连续动探阵击击数")},
        {QStringLiteral("工程名称："), partnames::overview()},
    };
    return table;
}

inline QString label(Field field) { return all()[field].label; }
inline QString category(Field field) { return all()[field].category; }

// The 27 values of the project overview, in the overview's order: value k stands on the line under label k. The
// overview document (新建工程概况) shows the labels; the project file keeps the values in this order.
enum class Overview {
    ProjectName = 1,   // "工程名称："
    Client,            // "委托单位："
    SurveyUnit,        // "勘察单位："
    BaseX,             // "基点X座标："
    BaseY,             // "基点Y座标："
    BaseDescription,   // "基点文字描述："
    BaselineX1,        // "基线X1座标："
    BaselineY1,        // "基线Y1座标："
    BaselineX2,        // "基线X2座标："
    BaselineY2,        // "基线Y2座标："
    BaselineBearing,   // "基线方位："
    BaselineDescription, // "基线文字描述："
    PlanScale,         // "平面图比例尺："
    PlanDrawing,       // "平面图图表号："
    SectionDrawing,    // "剖面图图表号："
    LogDrawing,        // "柱状图图表号："
    SiteExtent,        // "勘察区范围："
    Description,       // "工程概况："
    Requirements,      // "技术要求："
    WorkMethods,       // "工作方法："
    SurveyMethods,     // "测量方法："
    Terrain,           // "地形地貌："
    Geology,           // "地质简况："
    Stability,         // "场地稳定性："
    Hydrogeology,      // "水文地质条件："
    BearingStratum,    // "基础持力层："
    FoundationType,    // "基础型式："
};
inline constexpr int overviewValueCount = 27;

} // namespace fieldlabels
