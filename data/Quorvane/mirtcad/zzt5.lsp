;;; MIRT start-up LISP: borehole-log sheet style 5 (柱状图图面样式 格式五).
(setq mirt-log-style 5)
(princ)
