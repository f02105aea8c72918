;;; MIRT start-up LISP: borehole-log sheet style 3 (柱状图图面样式 格式三).
(setq mirt-log-style 3)
(princ)
