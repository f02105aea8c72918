#include "shell/toolbartable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr Toolbar M = Toolbar::Main;
constexpr Toolbar E = Toolbar::Entry;

const std::vector<ToolbarButton> mainButtons = {
    {M, 1, 1, u"新建工程", true, "mnufilenew"},
    {M, 2, 2, u"打开工程", true, "mnufileopen"},
    {M, 3, 3, u"保存工程", true, "mnufilesave"},
    {M, 4, 4, u"文字剪切", true, "mnueditcut"},
    {M, 5, 5, u"文字复制", true, "mnueditcopy"},
    {M, 6, 6, u"文字粘贴", true, "mnueditpaste"},
    {M, 7, 7, u"打印图件", true, "nmufileprint"},
    {M, 8, 8, u"图件预览", true, "munfilepreview"},
    {M, 9, 9, u"撤消文字操作", false, nullptr},
    {M, 10, 10, u"重复文字操作", false, nullptr},
    {M, 11, 11, u"帮助", true, "mnuhelpguarde"},
    {M, 12, 0, nullptr, false, nullptr},
    {M, 13, 15, u"输入新孔", true, "mnuoptionnewzk"},
    {M, 14, 12, u"工程概况", true, "mnuoptiongk"},
    {M, 15, 13, u"工程地质剖面图", true, "mnuoptionppt"},
    {M, 16, 33, u"整孔复制", true, "mnuoptioncopy"},
    {M, 17, 14, u"钻孔概况", true, "mnuoptionzkgk"},
    {M, 18, 16, u"分层孔深", true, "mnuoptionks"},
    {M, 19, 17, u"岩性描述", true, "mnuoptionyxms"},
    {M, 20, 18, u"状态密度", true, "mnuoptionztmd"},
    {M, 21, 19, u"含水量", true, "mnuoptionhsl"},
    {M, 22, 20, u"容许承载力", true, "mnuoptionczl"},
    {M, 23, 21, u"极限摩阻力", true, "mnuoptionmzl"},
    {M, 24, 22, u"分层号", true, "mnuoptionfch"},
    {M, 25, 23, u"成因符号", true, "mnuoptioncyfh"},
    {M, 26, 24, u"原状样", true, "mnuoptionyzy"},
    {M, 27, 25, u"扰动样", true, "mnuoptionldy"},
    {M, 28, 37, u"岩样", true, "rock"},
    {M, 29, 26, u"标贯测试", true, "mnuoptionbg"},
    {M, 30, 27, u"重Ⅱ测试", true, "mnuoptionze"},
    {M, 31, 38, u"连续动力触探", true, "lsdt"},
};

const std::vector<ToolbarButton> entryButtons = {
    {E, 1, 0, nullptr, false, nullptr},
    {E, 2, 0, nullptr, false, nullptr},
    {E, 3, 4, u"插入岩土层", true, "mnumodifyinsert"},
    {E, 4, 5, u"删除岩土层", true, "mnumodifydelete"},
    {E, 5, 6, u"剪切岩土层", false, nullptr},
    {E, 6, 7, u"复制岩土层", false, nullptr},
    {E, 7, 8, u"粘贴岩土层", false, nullptr},
    {E, 8, 0, nullptr, true, nullptr},
    {E, 9, 12, u"显示输入状态/钻孔列表", true, "mnueditlist"},
    {E, 10, 10, u"钻孔上移", true, "mnueditup"},
    {E, 11, 9, u"钻孔下移", true, "mnueditdown"},
    {E, 12, 13, u"删除钻孔", true, "muneditdel"},
    {E, 13, 0, nullptr, false, nullptr},
    {E, 14, 14, u"插入工程地质剖面", true, "mnuinsertpmt"},
    {E, 15, 15, u"全部删除工程地质剖面", true, "delallpmt"},
    {E, 16, 0, nullptr, false, nullptr},
    {E, 17, 17, u"插入连续动探数据", true, "insertdt"},
    {E, 18, 16, u"删除连续动探数据", true, "deldt"},
    {E, 19, 18, u"整列删除连续动探数据", true, "clearall"},
    {E, 20, 0, nullptr, false, nullptr},
    {E, 21, 20, u"清除辅助输入数据岩土名称", true, "clearyxm"},
    {E, 22, 19, u"清除辅助输入数据岩性描述", true, "clearms"},
    {E, 23, 21, u"录制辅助输入数据岩性", true, "record"},
    {E, 24, 0, nullptr, false, nullptr},
    {E, 25, 22, u"图件格式综合选项", true, "tjzhxx"},
    {E, 26, 23, u"剖面图标题样式", true, "mnupmtstylesption"},
    {E, 27, 24, u"剖面图分层号样式", true, "mnupmtfchstyle"},
    {E, 28, 26, u"剖面图图面样式", true, "mnupmtstyle"},
    {E, 29, 25, u"柱状图图面样式", true, "zztstyle"},
    {E, 30, 27, u"岩土花纹编辑", true, "mnudatayxms"},
    {E, 31, palettePictureShown, u"符号输入", true, "fhsl"},
};

} // namespace

const std::vector<ToolbarButton>& toolbarTable(Toolbar toolbar)
{
    return toolbar == Toolbar::Main ? mainButtons : entryButtons;
}

const ToolbarButton* toolbarButton(Toolbar toolbar, int index)
{
    const std::vector<ToolbarButton>& table = toolbarTable(toolbar);
    if (index < 1 || index > int(table.size()))
        return nullptr;
    return &table[std::size_t(index - 1)];
}

bool runsAsMenuItem(const ToolbarButton& button)
{
    return button.command && std::strcmp(button.command, "mnuhelpguarde") == 0;
}

std::vector<int> toolbarPictures(Toolbar toolbar)
{
    std::vector<int> pictures;
    for (const ToolbarButton& button : toolbarTable(toolbar))
        if (button.picture != 0)
            pictures.push_back(button.picture);
    if (toolbar == Toolbar::Entry)
        pictures.push_back(palettePictureHidden);
    std::sort(pictures.begin(), pictures.end());
    pictures.erase(std::unique(pictures.begin(), pictures.end()), pictures.end());
    return pictures;
}
