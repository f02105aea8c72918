;;; MIRT start-up LISP: borehole-log sheet style 4 (柱状图图面样式 格式四).
(setq mirt-log-style 4)
(princ)
