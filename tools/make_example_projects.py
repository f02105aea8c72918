#!/usr/bin/python3
"""Writes the example projects under examples/ from the readable data in this script.

    tools/make_example_projects.py

examples/example-project.txt      a site investigation: 10 boreholes with 4 to 8 layers, two sections, undisturbed,
                                  disturbed and rock samples, SPT and 重Ⅱ tests, one continuous dynamic penetration
                                  series, a filled overview of 27 fields.
examples/example-dpt-project.txt  a continuous dynamic penetration project ("动探工程"): 6 probing holes, each with
                                  a penetration series, one section.

Both are written exactly as MIRT saves a project: code page 936 (GBK), CR LF line ends, the blocks "**gcgk",
"**zzt", "**pmt", one record per borehole and "**end" followed by one empty line. What the save computes is
computed here by the same rules:
  - section spacings: the distance between the collars (X, Y) of a borehole and the one before it on the section,
    plus 0.005, written with 15 significant digits and cut after the second decimal; "0" for the first borehole;
    the elevation is the borehole's collar elevation;
  - log-sheet groups: two neighbouring boreholes share a sheet when hole depth / log scale is at most 0.21 for both;
  - corrected blow counts: SPT counts by the rod-length table of the shipped bgjzxs.xls (rod length = test depth +
    2.0 m when no rod length is typed), 重Ⅱ counts by the table of zejzxs.xls (test depth + 1.5 m) with the
    groundwater correction (on by default) for tests at or below the groundwater depth. The coefficients below
    are copied from tools/make_correction_tables.py (which needs python3-xlwt, this script needs nothing);
    tests/project/exampleprojecttest.cpp checks every corrected count against the program's own correction with
    the shipped workbooks, so a copy that drifts is caught.

All names, places and organisations are invented.
"""

import math
import os
import struct
from decimal import Decimal, ROUND_HALF_UP

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXAMPLES = os.path.join(REPO, "examples")

CRLF = "\r\n"
SERIES_LABEL = "连续动力触探类型："
DPT_MARKER = "+++动探工程+++"


# --- Number rules of the program ---------------------------------------------------------------------------------

def single(x):
    """x rounded to single precision."""
    return struct.unpack("f", struct.pack("f", x))[0]


def mask(value, decimals, digits):
    """A format mask such as "###0.0": the general form (digits significant digits), then halves away from zero."""
    general = Decimal("%.*g" % (digits, value))
    return str(general.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP))


def is_numeric(text):
    try:
        float(text.strip())
        return text.strip() != ""
    except ValueError:
        return False


def spacing(x1, y1, x2, y2):
    d = math.sqrt((x2 - x1) ** 2 + (y2 - y1) ** 2) + 0.005
    text = "%.15g" % d
    if "." in text:
        text = text[:text.index(".") + 3]
    return text


# --- Rod-length corrections (the shipped tables) -----------------------------------------------------------------

class tables:
    """The shipped rod-length correction tables (copied from tools/make_correction_tables.py)."""
    SPT_LENGTHS = [3, 6, 9, 12, 15, 18, 21]
    SPT_COEFFICIENTS = [1.00, 0.92, 0.86, 0.81, 0.77, 0.73, 0.70]
    HEAVY_LENGTHS = [2, 4, 6, 8, 10, 12, 14, 16, 18, 20]
    HEAVY_BLOWS = [5, 10, 15, 20, 25, 30, 35, 40, 50]
    HEAVY_COEFFICIENTS = {
        2: [1.00, 1.00, 1.00, 1.00, 1.00, 1.00, 1.00, 1.00, 1.00],
        4: [0.96, 0.95, 0.93, 0.92, 0.90, 0.89, 0.87, 0.86, 0.84],
        6: [0.93, 0.90, 0.88, 0.85, 0.83, 0.81, 0.79, 0.78, 0.75],
        8: [0.90, 0.86, 0.83, 0.80, 0.77, 0.75, 0.73, 0.71, 0.67],
        10: [0.88, 0.83, 0.79, 0.75, 0.72, 0.69, 0.67, 0.64, 0.61],
        12: [0.85, 0.79, 0.75, 0.70, 0.67, 0.64, 0.61, 0.59, 0.55],
        14: [0.82, 0.76, 0.71, 0.66, 0.62, 0.58, 0.56, 0.53, 0.50],
        16: [0.79, 0.73, 0.67, 0.62, 0.57, 0.54, 0.51, 0.48, 0.45],
        18: [0.77, 0.70, 0.63, 0.59, 0.53, 0.50, 0.47, 0.44, 0.40],
        20: [0.75, 0.67, 0.59, 0.55, 0.50, 0.46, 0.42, 0.39, 0.36],
    }


def correct_spt(rod, blows):
    lengths, coefficients = tables.SPT_LENGTHS, tables.SPT_COEFFICIENTS
    if rod < lengths[0] or not is_numeric(blows):
        return blows
    if rod > lengths[-1]:
        alpha = coefficients[-1]
    else:
        c = next(i for i, length in enumerate(lengths) if length >= rod)
        if c == 0:
            alpha = coefficients[0]
        else:
            alpha = single(coefficients[c] + (lengths[c] - rod) * (coefficients[c - 1] - coefficients[c])
                           / (lengths[c] - lengths[c - 1]))
    return mask(single(single(float(blows)) * single(alpha)), 1, 7)


def heavy_alpha(rod, n):
    lengths, counts = tables.HEAVY_LENGTHS, tables.HEAVY_BLOWS
    if rod < lengths[0]:
        return 1.0

    def along(count_index):
        row = tables.HEAVY_COEFFICIENTS
        values = [row[length][count_index] for length in lengths]
        if rod >= lengths[-1]:
            return values[-1]
        c = next(i for i, length in enumerate(lengths) if rod <= length)
        if c == 0:
            return values[0]
        return values[c] + (lengths[c] - rod) * (values[c - 1] - values[c]) / (lengths[c] - lengths[c - 1])

    if n <= counts[0]:
        return single(along(0))
    if n >= counts[-1]:
        return single(along(len(counts) - 1))
    r = next(i for i, count in enumerate(counts) if n <= count)
    upper, lower = along(r - 1), along(r)
    return single(lower + (counts[r] - n) * (upper - lower) / (counts[r] - counts[r - 1]))


def correct_heavy(rod, blows, under_water):
    result = []
    for value in blows.replace("，", ",").split(","):
        if not is_numeric(value):
            result.append(value)
            continue
        n = single(float(value))
        alpha = heavy_alpha(rod, n)
        if under_water:
            result.append(mask(alpha * (n * 1.1) + 1, 1, 15))
        else:
            result.append(mask(single(alpha * n), 1, 7))
    return ",".join(result)


# --- The example site --------------------------------------------------------------------------------------------

PROJECT_NAME = "江城市滨江新区第二实验小学教学楼及风雨操场"

OVERVIEW = [
    PROJECT_NAME,                                                         # 工程名称
    "江城市滨江新区教育发展中心",                                          # 委托单位
    "江城市勘察测绘研究院",                                                # 勘察单位
    "3245.600",                                                           # 基点X座标
    "5120.300",                                                           # 基点Y座标
    "基点设于场地西南角原有道路交叉口混凝土路面，钢钉标记，红漆标注“J1”",  # 基点文字描述
    "3245.600",                                                           # 基线X1座标
    "5120.300",                                                           # 基线Y1座标
    "3245.600",                                                           # 基线X2座标
    "5200.300",                                                           # 基线Y2座标
    "90°00′00″",                                                          # 基线方位
    "基线沿拟建教学楼南侧轴线布设，由基点J1向东80.00m至J2",               # 基线文字描述
    "500",                                                                # 平面图比例尺
    "图1",                                                                # 平面图图表号
    "图3-1～图3-2",                                                       # 剖面图图表号
    "图2-1～图2-10",                                                      # 柱状图图表号
    "拟建教学楼及风雨操场用地范围，东西长约90m，南北宽约40m",              # 勘察区范围
    "拟建教学楼为五层框架结构，建筑高度约21.6m，无地下室，柱下单柱荷载约3500kN；//"
    "风雨操场为单层钢结构，跨度约30m，柱下荷载较小；//"
    "建筑场地类别为Ⅱ类，工程重要性等级为二级，场地复杂程度等级为二级，地基复杂程度等级为二级，"
    "岩土工程勘察等级为乙级。",                                           # 工程概况
    "查明场地地层结构、成因类型及各岩土层的物理力学性质；//"
    "评价场地稳定性和地基均匀性，提供各岩土层的地基承载力特征值；//"
    "提供桩基设计所需的岩土参数，并对桩型及桩端持力层提出建议；//"
    "查明地下水类型、埋藏条件，评价地下水对建筑材料的腐蚀性。",           # 技术要求
    "采用XY-100型钻机回转钻进，泥浆护壁，全孔取芯；//"
    "黏性土采用薄壁取土器静压法采取原状样，砂土在标准贯入器中采取扰动样；//"
    "砂土及黏性土进行标准贯入试验，强风化岩进行重型动力触探试验，中砂层进行连续重型动力触探；//"
    "中风化岩采取岩样进行单轴抗压强度试验。",                             # 工作方法
    "孔位按基点J1及基线J1—J2用全站仪放样，孔口高程采用水准测量，"
    "引自场地东侧滨江大道市政水准点BM3（高程36.520m）。",                 # 测量方法
    "场地位于江城市滨江新区江滨路北侧，原为菜地及鱼塘，现已基本整平，"
    "地面高程35.62～36.48m，地貌单元属长江一级阶地。",                    # 地形地貌
    "场地上覆第四系全新统人工填土（Q4ml）、冲积粉质黏土、淤泥质粉质黏土、粉土及中砂（Q4al），"
    "上更新统冲积粉质黏土（Q3al），下伏白垩系泥质砂岩（K）。",              # 地质简况
    "场地及其附近未发现活动断裂、滑坡、岩溶、土洞等不良地质作用，场地稳定，适宜建筑。",  # 场地稳定性
    # 水文地质条件: the report adds the groundwater depths of the boreholes and the corrosivity the water analysis
    # gives, so the engineer writes neither.
    "地下水为赋存于填土中的上层滞水及赋存于③-1层粉土、④层中砂中的孔隙承压水，水位年变幅约1.5m；//"
    "地下水主要接受大气降水入渗及长江侧向补给，以蒸发和向长江径流排泄为主。",
    "⑦层中风化泥质砂岩",                                                # 基础持力层
    "建议采用钻孔灌注桩基础，以⑦层中风化泥质砂岩为桩端持力层，桩端进入持力层不小于1.5m。",  # 基础型式
]

# The layers of the site by layer number: description, genesis, state/density, water content, allowable bearing
# capacity (kPa), ultimate side friction (kPa), and how the layer is sampled or tested.
LAYERS = {
    "1": ("素填土：杂色，松散，稍湿，以黏性土为主，夹少量碎石、碎砖，回填时间约5年，均匀性差。",
          "Q4ml", "松散", "稍湿", "80", "20", None),
    "2": ("粉质黏土：褐黄色，可塑，含铁锰质结核及少量灰白色高岭土条纹，切面稍有光泽，干强度及韧性中等。",
          "Q4al", "可塑", "湿", "160", "50", "cohesive"),
    "3": ("淤泥质粉质黏土：灰色，软塑～流塑，含少量腐殖质及贝壳碎片，有腥臭味，切面光滑。",
          "Q4al", "软塑", "饱和", "70", "18", "cohesive"),
    "3.1": ("粉土：灰色，稍密，很湿，含云母碎片，摇振反应迅速，呈透镜体状分布于③层中。",
            "Q4al", "稍密", "很湿", "120", "30", "sand"),
    "4": ("中砂：灰色～灰黄色，稍密～中密，饱和，主要矿物成分为石英、长石，级配一般，含少量砾石。",
          "Q4al", "中密", "饱和", "180", "55", "sand"),
    "5": ("粉质黏土：褐红色，硬塑，含少量铁锰质氧化物，切面有光泽，干强度及韧性高。",
          "Q3al", "硬塑", "稍湿", "260", "75", "cohesive"),
    "6": ("强风化泥质砂岩：紫红色，岩体破碎，风化裂隙发育，岩芯呈碎块状及砂土状，手捏易碎。",
          "K", "强风化", "", "350", "110", "weathered"),
    "7": ("中风化泥质砂岩：紫红色，泥质胶结，中厚层构造，岩芯呈短柱状～长柱状，锤击声哑，RQD约65。",
          "K", "中风化", "", "1200", "180", "rock"),
}

# SPT blow counts by layer (a base and a rise per metre below the layer top).
SPT_BLOWS = {"2": (6, 0.5), "3": (2, 0.3), "3.1": (7, 0.6), "4": (13, 1.2), "5": (15, 0.8), "6": (35, 4.0)}

# Boreholes: number, X, Y, elevation, start and end date, log scale, groundwater depth, kind, and the layer
# bottoms (layer number, bottom depth in m) from the top down.
BOREHOLES = [
    ("ZK1", 3250.12, 5125.40, "35.86", (2024, 3, 11), (2024, 3, 12), "200", "1.50", "控制性取土孔",
     [("1", 1.20), ("2", 4.50), ("3", 8.30), ("4", 12.60), ("5", 17.80), ("6", 21.50), ("7", 28.50)]),
    ("ZK2", 3250.05, 5145.38, "35.92", (2024, 3, 12), (2024, 3, 12), "100", "1.60", "一般性取土孔",
     [("1", 1.50), ("2", 4.20), ("3", 7.60), ("3.1", 8.90), ("4", 12.00), ("5", 20.00)]),
    ("ZK3", 3249.96, 5165.41, "36.04", (2024, 3, 13), (2024, 3, 14), "200", "1.80", "控制性取土孔",
     [("1", 0.80), ("2", 4.00), ("3", 6.50), ("3.1", 7.70), ("4", 12.30), ("5", 18.10), ("6", 22.40),
      ("7", 30.20)]),
    ("ZK4", 3250.08, 5185.36, "36.15", (2024, 3, 14), (2024, 3, 14), "100", "2.00", "标贯孔",
     [("1", 1.00), ("2", 4.30), ("3", 7.90), ("4", 12.80), ("5", 18.50)]),
    ("ZK5", 3250.02, 5205.44, "36.31", (2024, 3, 15), (2024, 3, 16), "200", "2.10", "控制性取土孔",
     [("1", 1.30), ("2", 4.60), ("3", 8.10), ("4", 12.20), ("5", 16.90), ("6", 20.60), ("7", 27.00)]),
    ("ZK6", 3280.10, 5125.35, "35.62", (2024, 3, 16), (2024, 3, 16), "100", "1.20", "鉴别孔",
     [("1", 2.10), ("2", 5.40), ("4", 11.50), ("5", 19.60)]),
    ("ZK7", 3280.04, 5145.42, "35.78", (2024, 3, 17), (2024, 3, 18), "200", "1.30", "控制性取土孔",
     [("1", 1.60), ("2", 4.40), ("3", 8.00), ("4", 12.40), ("5", 17.50), ("6", 21.80), ("7", 29.40)]),
    ("ZK8", 3279.98, 5165.37, "35.95", (2024, 3, 18), (2024, 3, 18), "100", "1.50", "一般性取土孔",
     [("1", 1.10), ("2", 4.10), ("3", 6.80), ("3.1", 8.20), ("4", 12.50), ("5", 22.00)]),
    ("ZK9", 3280.07, 5185.45, "36.22", (2024, 3, 19), (2024, 3, 19), "100", "1.70", "鉴别孔",
     [("1", 0.90), ("2", 4.50), ("3", 8.40), ("4", 16.00)]),
    ("ZK10", 3280.01, 5205.39, "36.48", (2024, 3, 19), (2024, 3, 20), "200", "1.90", "控制性取土孔",
     [("1", 1.40), ("2", 4.70), ("3", 8.20), ("4", 12.10), ("5", 17.20), ("6", 20.40), ("7", 26.80)]),
]

SECTIONS = [
    ("1-1'", "200", "100", ["ZK1", "ZK2", "ZK3", "ZK4", "ZK5"]),
    ("2-2'", "200", "100", ["ZK6", "ZK7", "ZK8", "ZK9", "ZK10"]),
]

# The continuous dynamic penetration series: borehole, type, curve scale, penetration per reading (cm), start
# depth (m) and the blow counts; an empty count is a reading the crew did not record.
SERIES = {
    "ZK4": ("重型", "10", "10", "7.90",
            ["9", "10", "10", "12", "11", "", "13", "14", "14", "15", "16", "15", "17", "18", "18", "19",
             "21", "20", "22", "23"]),
}

RIG = "XY-100"

# The borehole type as the program reads it: "1" a technical hole (sampled or tested), any other text a probing
# hole; the workload table counts the two kinds apart. The kinds above say what each hole was drilled for.
def borehole_type(kind):
    return "2" if kind == "鉴别孔" else "1"


def fmt2(x):
    return "%.2f" % x


def site_records():
    """The records of the example site, with the numbers each needs for the log-sheet groups."""
    records = []
    for number, x, y, z, start, end, scale, water, kind, layers in BOREHOLES:
        tops = [0.0] + [bottom for _, bottom in layers[:-1]]
        depths = [fmt2(0.0)] + [fmt2(bottom) for _, bottom in layers]
        columns = [[], [], [], [], [], [], []]
        for layer, _ in layers:
            description, genesis, state, moisture, bearing, friction, _ = LAYERS[layer]
            for column, value in zip(columns, [description, layer, genesis, state, moisture, bearing, friction]):
                column.append(value)

        undisturbed, disturbed, spt, heavy, rock = [], [], [], [], []
        sampling = kind != "鉴别孔"
        for k, (layer, bottom) in enumerate(layers):
            top = tops[k]
            testing = LAYERS[layer][6]
            # Samples and tests alternate down the layer every 1.5 m, starting 0.5 m below its top.
            d = top + 0.5
            step = 0
            while d + 0.3 < bottom:
                if testing == "cohesive" and sampling and step % 2 == 0:
                    undisturbed.append((f"{number}-{len(undisturbed) + 1}", fmt2(d), fmt2(d + 0.2)))
                elif testing in ("cohesive", "sand") and layer in SPT_BLOWS:
                    base, rise = SPT_BLOWS[layer]
                    blows = str(int(base + rise * (d - top) + (len(spt) * 7) % 3))
                    spt.append((blows, fmt2(d), fmt2(d + 0.3), ""))
                    if testing == "sand" and sampling:
                        disturbed.append((f"{number}-扰{len(disturbed) + 1}", fmt2(d), fmt2(d + 0.3)))
                elif testing == "weathered":
                    blows = str(int(14 + 2.5 * (d - top) + (len(heavy) * 5) % 4))
                    heavy.append((blows, fmt2(d), fmt2(d + 0.1), ""))
                elif testing == "rock" and sampling and step % 2 == 1:
                    rock.append((f"{number}-岩{len(rock) + 1}", fmt2(d), fmt2(d + 0.3)))
                d += 1.5
                step += 1
        # One SPT in a weathered layer was stopped at 50 blows: the count carries the penetration reached, so it
        # is no number and stays uncorrected; one test has its rod length written down; one 重Ⅱ entry holds the
        # counts of two successive 10 cm readings.
        if number == "ZK3":
            spt.append(("50/22cm", fmt2(19.5), fmt2(19.72), ""))
            spt[0] = (spt[0][0], spt[0][1], spt[0][2], "4.50")
        if number == "ZK7" and heavy:
            heavy[0] = ("16，18", heavy[0][1], fmt2(float(heavy[0][1]) + 0.2), "")

        lines = ["**" + number, "---0", PROJECT_NAME, number, "%.2f" % x, "%.2f" % y, z,
                 str(start[0]), str(start[1]), str(start[2]), str(end[0]), str(end[1]), str(end[2]),
                 scale, water, borehole_type(kind), RIG]
        lines += ["---1"] + depths
        for m, column in enumerate(columns):
            lines += ["---%d" % (m + 2)] + column
        lines += ["---9"] + [v for s in undisturbed for v in s]
        lines += ["---10"] + [v for s in disturbed for v in s]
        lines += ["---11"]
        for blows, d1, d2, rod in spt:
            length = float(rod) if is_numeric(rod) else float(d1) + 2.0
            lines += [blows, d1, d2, rod, correct_spt(single(length), blows)]
        lines += ["---12"]
        for blows, d1, d2, rod in heavy:
            length = float(rod) if is_numeric(rod) else float(d1) + 1.5
            under_water = float(d1) >= float(water)
            lines += [blows, d1, d2, rod, correct_heavy(single(length), blows, under_water)]
        lines += ["---13"] + [v for s in rock for v in s]
        lines += ["---14"]
        curve = ""
        if number in SERIES:
            kind_, curve, penetration, start_depth, blows = SERIES[number]
            lines += [SERIES_LABEL, kind_, curve, penetration, start_depth] + blows
        lines += ["---15", curve, "---16"]
        records.append(dict(number=number, x=x, y=y, z=z, depth=float(depths[-1]), scale=float(scale),
                            lines=lines))
    return records


# --- The continuous dynamic penetration project ------------------------------------------------------------------

DPT_PROJECT_NAME = "江城市东湖路商住楼地基圆砾卵石层动力触探检测"

DPT_OVERVIEW = [
    DPT_PROJECT_NAME,
    "江城市东湖置业有限公司",
    "江城市勘察测绘研究院",
    "1820.000",
    "2650.000",
    "基点设于场地北侧东湖路人行道边石上，钢钉标记",
    "1820.000",
    "2650.000",
    "1820.000",
    "2700.000",
    "90°00′00″",
    "基线沿基坑北侧边线布设，由基点向东50.00m",
    "300",
    "图1",
    "图3-1",
    "图2-1～图2-6",
    "基坑开挖范围，东西长约50m，南北宽约30m",
    "拟建商住楼为十一层框架剪力墙结构，设一层地下室，采用筏板基础，基底埋深约4.5m；//"
    "基坑已开挖至设计标高，本次对基底以下圆砾、卵石层进行连续重型动力触探检测。",
    "查明基底以下圆砾、卵石层的密实程度及其均匀性；//提供持力层承载力特征值。",
    "采用重型圆锥动力触探（N63.5），自动落锤，每贯入10cm记录锤击数，连续贯入至卵石层中下部。",
    "触探点位按基点及基线用全站仪放样，孔口高程采用水准测量。",
    "场地位于东湖路南侧，地形平坦，基坑底面高程约27.5m，地貌单元属长江二级阶地。",
    "基底以下为第四系上更新统冲洪积粉质黏土、圆砾及卵石（Q3al+pl）。",
    "场地稳定，基坑周边未见变形迹象。",
    "勘察期间基坑内采用明排降水，地下水位埋深约3.50m（自基坑底面起算）。",
    "④层卵石",
    "筏板基础，以④层卵石为持力层。",
]

DPT_LAYERS = {
    "1": ("杂填土：灰褐色，松散，稍湿，由建筑垃圾及黏性土组成，为基坑开挖后的残留回填土。",
          "Q4ml", "松散", "稍湿", "", ""),
    "2": ("粉质黏土：褐黄色，可塑，含少量铁锰质结核，切面稍有光泽。", "Q3al+pl", "可塑", "湿", "180", ""),
    "3": ("圆砾：灰黄色，稍密～中密，饱和，砾石含量约55%，粒径2～20mm，砂质充填。",
          "Q3al+pl", "中密", "饱和", "300", ""),
    "4": ("卵石：灰黄色，中密～密实，饱和，卵石含量约65%，粒径20～80mm，磨圆度好，砂砾质充填。",
          "Q3al+pl", "密实", "饱和", "600", ""),
}

# Probing holes: number, X, Y, elevation, date, layer bottoms, and where the series starts (top of the gravel).
DPT_HOLES = [
    ("DT1", 1825.20, 2655.10, "27.48", (2024, 5, 6), [("1", 0.40), ("2", 1.60), ("3", 3.90), ("4", 7.20)]),
    ("DT2", 1825.15, 2667.60, "27.52", (2024, 5, 6), [("1", 0.30), ("2", 1.40), ("3", 3.60), ("4", 6.80)]),
    ("DT3", 1825.25, 2680.05, "27.45", (2024, 5, 6), [("1", 0.50), ("2", 1.80), ("3", 4.20), ("4", 7.50)]),
    ("DT4", 1840.10, 2655.20, "27.50", (2024, 5, 7), [("1", 0.30), ("2", 1.50), ("3", 3.70), ("4", 7.00)]),
    ("DT5", 1840.05, 2667.55, "27.47", (2024, 5, 7), [("1", 0.40), ("2", 1.70), ("3", 4.00), ("4", 7.40)]),
    ("DT6", 1840.20, 2680.10, "27.55", (2024, 5, 7), [("1", 0.20), ("2", 1.30), ("3", 3.50), ("4", 6.60)]),
]

DPT_SECTIONS = [("1-1'", "200", "100", ["DT1", "DT2", "DT3"])]


def dpt_blows(hole, start, bottom, layers):
    """Blow counts per 10 cm reading from the series start to the hole bottom: about 6 in the clay, rising through
    the gravel into the cobbles."""
    counts = []
    d = start
    k = 0
    while d < bottom - 1e-9:
        layer = next(name for name, b in layers if d < b - 1e-9)
        base = {"2": 6, "3": 11, "4": 19}[layer]
        counts.append(str(base + int((d - start) * 1.5) + (k * 7 + hole * 3) % 4))
        d = round(d + 0.1, 2)
        k += 1
    return counts


def dpt_records():
    records = []
    for i, (number, x, y, z, date, layers) in enumerate(DPT_HOLES):
        depths = [fmt2(0.0)] + [fmt2(b) for _, b in layers]
        columns = [[], [], [], [], [], [], []]
        for layer, _ in layers:
            for column, value in zip(columns, (DPT_LAYERS[layer][:1] + (layer,) + DPT_LAYERS[layer][1:])):
                column.append(value)
        start = layers[0][1]  # below the fill
        blows = dpt_blows(i, start, layers[-1][1], layers)
        lines = ["**" + number, "---0", DPT_PROJECT_NAME, number, "%.2f" % x, "%.2f" % y, z,
                 str(date[0]), str(date[1]), str(date[2]), str(date[0]), str(date[1]), str(date[2]),
                 "100", "3.50", "动探孔", "自动落锤重型触探仪"]
        lines += ["---1"] + depths
        for m, column in enumerate(columns):
            lines += ["---%d" % (m + 2)] + column
        lines += ["---9", "---10", "---11", "---12", "---13", "---14"]
        lines += [SERIES_LABEL, "重型", "10", "10", fmt2(start)] + blows
        lines += ["---15", "10", "---16"]
        records.append(dict(number=number, x=x, y=y, z=z, depth=float(depths[-1]), scale=100.0, lines=lines))
    return records


# --- Composing a project as the save does ------------------------------------------------------------------------

def log_sheet_groups(records):
    groups = []
    i = 0
    while i < len(records):
        first = records[i]
        if i + 1 < len(records):
            second = records[i + 1]
            if first["depth"] / first["scale"] <= 0.21 and second["depth"] / second["scale"] <= 0.21:
                groups.append([first["number"], second["number"]])
                i += 2
                continue
        groups.append([first["number"]])
        i += 1
    return groups


def compose(overview, records, sections):
    by_number = {r["number"]: r for r in records}
    lines = ["**gcgk"] + overview
    lines += ["**zzt", "---zzt"]
    for group in log_sheet_groups(records):
        lines += group + ["---zzt"]
    lines += ["**pmt"]
    for number, horizontal, vertical, holes in sections:
        lines += ["---pmt", number, horizontal, vertical]
        previous = None
        for hole in holes:
            r = by_number[hole]
            distance = "0" if previous is None else spacing(previous["x"], previous["y"], r["x"], r["y"])
            lines += [hole, distance, r["z"]]
            previous = r
    lines += ["---pmt"]
    for r in records:
        lines += r["lines"]
    lines += ["**end"]
    for line in lines:
        assert not line.startswith("**") or line in ("**gcgk", "**zzt", "**pmt", "**end") or \
            line[2:] in by_number, line
    # The composed text ends with "**end" CR LF; the file gets one more CR LF.
    return (CRLF.join(lines) + CRLF + CRLF).encode("gbk")


def main():
    os.makedirs(EXAMPLES, exist_ok=True)
    projects = {
        "example-project.txt": compose(OVERVIEW, site_records(), SECTIONS),
        "example-dpt-project.txt": compose([DPT_MARKER + DPT_OVERVIEW[0]] + DPT_OVERVIEW[1:], dpt_records(),
                                           DPT_SECTIONS),
    }
    for name, data in projects.items():
        with open(os.path.join(EXAMPLES, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    assert len(OVERVIEW) == 27 and len(DPT_OVERVIEW) == 27
    main()
