#!/bin/bash
# Builds a release of the Windows program and writes what users and the update server need:
#
#   scripts/release.sh VERSION [OUT]
#
#   VERSION  major.minor.build, each at most 65535 (the version resource's limits), e.g. 1.2.0
#   OUT      the release folder (default build/dist/v<VERSION>)
#   ZOR_RELEASE_NOTE  the release note shown by the program's update check (optional)
#
# The program is built in Release with the windows preset in a build folder of its own
# (build/windows-release), with VERSION stamped into its version resource; the stamp is read
# back from the executable before anything is written. OUT then holds:
#
#   zor_terminal_v<VERSION>.exe   the program, under the name the update check downloads
#   version.json                  {"ver", "url", "sha256", "note"} for the update server: put it
#                                 and the executable in the folder that UPDATE_URL names
#   zor_terminal_v<VERSION>.zip   for a first installation: the program, gen_market.exe for a
#                                 demo market, a batch file that makes one, and 使用说明.txt
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
version=${1:-}
if ! [[ "$version" =~ ^(0|[1-9][0-9]{0,4})\.(0|[1-9][0-9]{0,4})\.(0|[1-9][0-9]{0,4})$ ]] ||
   ((BASH_REMATCH[1] > 65535 || BASH_REMATCH[2] > 65535 || BASH_REMATCH[3] > 65535)); then
  echo "usage: release.sh VERSION [OUT]   (VERSION such as 1.2.0, each number at most 65535)" >&2
  exit 2
fi
out=$(realpath -m "${2:-$root/build/dist/v$version}")
build=$root/build/windows-release

bash "$here/setup-debian.sh"
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
fi
cd "$root"
cmake --preset windows -B "$build" -DZOR_VERSION="$version" -DZOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target zor_terminal gen_market -j2

exe=$build/zor_terminal.exe
gen=$build/tools/gen_market/gen_market.exe
stage=$(mktemp -d -t zor_release.XXXXXX)
trap 'rm -rf "$stage"' EXIT

# Everything is written into a staging folder first and moved into place at the end, so an
# interrupted run never leaves a half-written release behind.
python3 - "$exe" "$gen" "$version" "$stage" "${ZOR_RELEASE_NOTE:-}" <<'PY'
import hashlib, json, os, shutil, struct, sys, zipfile

exe, gen, version, stage, note = sys.argv[1:6]

# The fixed file information of the version resource: its signature, then the struct version,
# then the file version as two 32-bit words (major.minor, build.revision).
data = open(exe, "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("release: %s has no version resource" % exe)
ms, ls = struct.unpack_from("<II", data, at + 8)
stamped = "%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16)
if stamped != version:
    sys.exit("release: the executable carries version %s, not %s" % (stamped, version))

name = "zor_terminal_v%s.exe" % version
shutil.copyfile(exe, os.path.join(stage, name))
descriptor = {"ver": version, "url": name, "sha256": hashlib.sha256(data).hexdigest(), "note": note}
with open(os.path.join(stage, "version.json"), "w", encoding="utf-8", newline="\n") as f:
    json.dump(descriptor, f, ensure_ascii=False, indent=2)
    f.write("\n")
PY

# The guide for first-time users (使用说明.txt in the zip).
cat >"$stage/guide.txt" <<GUIDE
澄川K线回放训练软件 v$version 使用说明
========================================

用历史行情练习 A 股交易：K线与分时图、技术指标、双盲K线训练、历史分时逐分钟回放，
以及三个互相独立的模拟账户（初始资金 100 万元）。所有交易都是模拟的，不涉及真实资金。

一、压缩包里的文件
  zor_terminal.exe     程序本体，双击运行（64 位 Windows 10 / 11）
  gen_market.exe       演示行情生成工具（虚构数据，仅供练习）
  生成演示行情.bat     双击即生成演示行情，并在没有 zor.cfg 时写好数据目录
  使用说明.txt         本文件

  请把整个文件夹解压到一个可以写入的位置（例如 D:\澄川训练），不要放在
  C:\Program Files 下：程序的配置、账户和画线都保存在它自己的文件夹里。

二、首次运行：选择数据目录
  第一次启动时会弹出"数据目录配置"窗口，两项至少填一项，再点"确定并保存"：
  · 转换后 DAT 目录：含 index.dat 的目录（历史数据）。
  · lc1 / 同花顺 目录：通达信的 vipdoc 目录（其中有 sh、sz 两个文件夹），
    或同花顺的 history 目录（也可以只填同花顺的安装根目录，程序会自动识别）。
  两项都填时自动融合：DAT 提供历史，lc1 补全最近缺失的交易日。
  以后可以随时在菜单"设置(S) → 数据配置(D)..."里修改。

  手头没有行情数据时：先双击"生成演示行情.bat"，它会在本文件夹里生成 data
  文件夹（约 300 只虚构股票、十年日线、最近 60 个交易日的 1 分钟线）并写好
  zor.cfg，然后再启动 zor_terminal.exe。若已经有 zor.cfg，请在"数据配置"里把
  DAT 目录填为 data\dat，lc1 目录填为 data\vipdoc。

三、选择模式
  启动后选择模式（点击卡片，或按 1 / 2 / 3 键；Esc 为历史交易）：
  ① 历史交易：读取本地历史记录，分时图逐帧回放
  ② K线训练：双盲逐根K线，隐藏代码与日期，使用独立的训练账户
  ③ 实时交易：需要自己填写行情服务器的 IP 与端口，本机模拟撮合
  以后可在菜单"训练模式(M)"里切换。

四、常用按键
  行情列表
    数字键 + Enter    输入股票代码后回车，打开该股
    ↑ / ↓             上一只 / 下一只
    点击列标题        按该列排序，再点一次反向
  图表
    Enter 或 F5       K线图与分时图切换
    ↑ / ↓             放大 / 缩小
    ← / →             向过去 / 向现在移动 20 根
    Home / End        最新的K线 / 最早的K线
    1 / 2 / 3         日线 / 周线 / 月线（右键菜单有其他周期）
    F12               打开交易窗口
    Esc               返回行情列表
  K线训练（训练进行中、且没有在输入框里输入时）
    Enter 或 空格     下一根K线
    ←                 后退一根
    B / S             按当前K线买入 / 卖出一手
    A                 自动播放 开 / 关
    D                 揭晓股票代码与日期
    训练栏上还可以按周、按月或按 60/30/15/5/1 分钟前进；图表旁的成绩单给本局打分。
  历史回放
    在"历史训练"页的日期框输入日期，点"开始训练"：当天的 1 分钟行情按所选速度
    逐分钟回放；点"停止训练"按收盘价结算。

五、文件保存在哪里
  程序的所有文件都在 zor_terminal.exe 所在的文件夹里：
    zor.cfg               配置：数据目录、窗口位置、更新地址（UPDATE_URL）等
    account_hist.dat      历史交易账户
    account_live.dat      实时交易账户
    train_account.dat     K线训练账户
    trade_orders.dat      委托记录
    userformula.txt       自己编写或导入的指标公式
    drawings 文件夹       画线，每只股票一个文件
    zor_trace.log         运行日志；程序异常退出时另有 zor_crash_*.dmp
  备份或换电脑时，复制整个文件夹即可。菜单"设置(S) → 一键重置"会清空历史与
  实时账户的交易记录并还原资金（训练账户不受影响）。

六、在线更新
  菜单"设置(S) → 在线更新（检查新版本）(U)..."向更新服务器查询新版本。需要先在
  zor.cfg 中加入一行 UPDATE_URL=https://服务器地址/（填目录即可）。新版本下载到
  本文件夹，文件名带版本号（如 zor_terminal_v2.0.0.exe），下载后校验 SHA-256，
  不一致的文件会被自动丢弃。新旧版本共用同一份数据。
GUIDE
python3 - "$exe" "$gen" "$version" "$stage" <<'PY'
import os, sys, zipfile

exe, gen, version, stage = sys.argv[1:5]
top = "澄川K线回放训练软件_v%s/" % version

def windows_text(text):
    """CR LF line ends, and for Chinese text a byte-order mark so that Notepad reads UTF-8."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n")

guide = open(os.path.join(stage, "guide.txt"), encoding="utf-8").read()
batch = """@echo off
rem Writes a demo market (made-up data for practice) into the folder "data" beside the
rem program, and points zor.cfg at it when there is no zor.cfg yet.
cd /d "%~dp0"
gen_market.exe --out data --layouts dat,vipdoc
if errorlevel 1 goto failed
copy /y data\\stock_names.txt . >nul
if not exist zor.cfg (
  >zor.cfg echo DATAMODE=3
  >>zor.cfg echo LC1_DIR=data\\vipdoc
  >>zor.cfg echo DAT_DIR=data\\dat
)
echo.
echo Demo market written to "%~dp0data". Start zor_terminal.exe now.
pause
exit /b 0
:failed
echo gen_market.exe failed: no demo market was written.
pause
exit /b 1
"""
path = os.path.join(stage, "zor_terminal_v%s.zip" % version)
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.write(exe, top + "zor_terminal.exe")
    z.write(gen, top + "gen_market.exe")
    z.writestr(top + "生成演示行情.bat", windows_text(batch).encode("ascii"))
    z.writestr(top + "使用说明.txt", b"\xef\xbb\xbf" + windows_text(guide).encode("utf-8"))
PY
rm "$stage/guide.txt"

mkdir -p "$out"
for f in "zor_terminal_v$version.exe" version.json "zor_terminal_v$version.zip"; do
  mv -f "$stage/$f" "$out/$f"
done
echo "release $version:"
(cd "$out" && ls -l "zor_terminal_v$version.exe" version.json "zor_terminal_v$version.zip" && sha256sum "zor_terminal_v$version.exe")
