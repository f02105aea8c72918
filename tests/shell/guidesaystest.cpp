// What the shipped operation guide says where a user following it would otherwise be surprised: which tests reach
// the tables and the report, where the state and the moisture of a layer go, how the next section is started, who
// writes the contents' page numbers, what becomes of keys typed while a command works, and what a program ended
// without its user keeps.

#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <optional>

namespace guidesaystest {

namespace {

QString shippedGuide()
{
    return textfile::read(QStringLiteral(MIRT_DATA_SOURCE_DIR "/Quorvane/helptxt.txt")).value_or(QString());
}

// The guide's text from the heading `from` to the heading `to`; empty when either is missing.
QString section(const QString& guide, const QString& from, const QString& to)
{
    const qsizetype start = guide.indexOf(from);
    const qsizetype end = guide.indexOf(to, start + 1);
    return start >= 0 && end > start ? guide.mid(start, end - start) : QString();
}

} // namespace

TEST(GuideSays, WhatAUserWouldOtherwiseFindOutTheHardWay)
{
    const QString guide = shippedGuide();
    ASSERT_FALSE(guide.isEmpty());
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        std::vector<const char*> said;
        std::vector<const char*> notSaid;
    };
    const Case cases[] = {
        {"a continuous series reaches the drawings only", "5、连续动力触探", "6、整孔复制",
         {"动探曲线", "只统计“重Ⅱ击数、测试深度及杆长”中输入的重Ⅱ测试", "连续动探不计入"}, {}},
        {"the example leaves the state and the moisture to their fields", "2、分层孔深", "3、各层的描述和指标",
         {"按 F3 转到状态密度", "按 F4 转到含水量"}, {"杂色，松散", "褐黄色，可塑", "灰色，稍密"}},
        {"the state is not written into the description", "3、各层的描述和指标", "4、取样和原位测试",
         {"状态（密实度、稠度）和湿度不写在描述中"}, {}},
        {"Enter on the empty number line starts the next section", "1、剖面的输入", "2、插入和删除剖面",
         {"空着的钻孔编号行上再按回车键", "开始一条新剖面"}, {}},
        {"MIRT writes the contents' page numbers", "3、报告文件", "4、报告模板",
         {"目录的页码由 MIRT 在生成报告时写入"}, {"更新域后显示"}},
        {"keys typed during a command act after it", "4、工作进行中的按键", "二、工程的建立和打开",
         {"先保留，等这项工作完成后按原来的顺序起作用", "已收到关闭窗口的请求，将在本项工作完成后关闭。"}, {}},
        {"a program ended without its user keeps the changes", "7、恢复未保存的修改", "三、工程概况",
         {"恢复副本", "工程文件本身不变", "选“否”放弃这些修改并删除恢复副本", "选“取消”暂不处理",
          "正在输入的部分", "按输入的样子", "每隔一分钟在后台保存", "各自保留", "逐个询问每个恢复副本",
          "保存前先询问是否覆盖", "恢复副本随即删除"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = section(guide, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        ASSERT_FALSE(text.isEmpty()) << "no section from " << c.from << " to " << c.to;
        for (const char* said : c.said)
            EXPECT_TRUE(text.contains(QString::fromUtf8(said))) << said;
        for (const char* notSaid : c.notSaid)
            EXPECT_FALSE(text.contains(QString::fromUtf8(notSaid))) << notSaid;
    }
}

} // namespace guidesaystest
