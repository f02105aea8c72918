;;; MIRT start-up LISP: common piece. It defines the commands MIRT hands to the CAD program.
;;; The drawing programs are not included with MIRT: each command only says so in the command line.
(defun mirt-style-text (style)
  (if (numberp style) (itoa style) "?"))
(defun mirt-not-installed (what)
  (princ (strcat "\n" what "：剖面图样式" (mirt-style-text mirt-section-style)
                 "、柱状图样式" (mirt-style-text mirt-log-style) "的绘图程序未安装。"))
  (princ))
(defun c:G () (mirt-not-installed "平面图、剖面图和柱状图"))
(defun c:VS () (mirt-not-installed "岩土花纹预览"))
(defun c:E () (mirt-not-installed "岩土花纹编辑"))
(princ)
